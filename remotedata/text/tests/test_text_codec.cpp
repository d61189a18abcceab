/*
 * Checks conversion between UTF-8 and GBK in both directions, the replacement of what cannot be
 * converted, and the refusal of an unknown code page. The code page is one setting for the whole
 * process, so each test sets it first and does not depend on the order of running.
 */
#include "remotedata/text/text_codec.h"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
    const char* utf8;
    const char* ansi;
};

class TextCodecGbk : public ::testing::TestWithParam<CodecCase> {
protected:
    void SetUp() override { rd::SetAnsiCodePage("936"); }
};

TEST_P(TextCodecGbk, RoundTripsThroughGbk) {
    const CodecCase& c = GetParam();
    // Both directions are checked against fixed bytes, so two errors that cancel out would still
    // show. AnsiLength must agree with the converted size: "LM358芯片" has 5 + 2 * 2 = 9 bytes.
    EXPECT_EQ(rd::AnsiFromUtf8(c.utf8), c.ansi);
    EXPECT_EQ(rd::Utf8FromAnsi(c.ansi), c.utf8);
    EXPECT_EQ(rd::AnsiLength(c.utf8), std::string(c.ansi).size());
}

INSTANTIATE_TEST_SUITE_P(Cases, TextCodecGbk,
                         ::testing::Values(CodecCase{"", ""}, CodecCase{"select 1", "select 1"},
                                           CodecCase{"\xE6\x88\x90\xE5\x8A\x9F", "\xB3\xC9\xB9\xA6"},  // 成功
                                           CodecCase{"LM358\xE8\x8A\xAF\xE7\x89\x87", "LM358\xD0\xBE\xC6\xAC"}
                                           // LM358芯片
                                           ));

TEST(TextCodec, UnmappableCharacterBecomesQuestionMark) {
    rd::SetAnsiCodePage("GBK");
    // U+1F600 has no GBK form.
    EXPECT_EQ(rd::AnsiFromUtf8("a\xF0\x9F\x98\x80"
                               "b"),
              "a?b");
}

TEST(TextCodec, InvalidAnsiByteBecomesReplacementCharacter) {
    rd::SetAnsiCodePage("GBK");
    EXPECT_EQ(rd::Utf8FromAnsi("a\xFF"
                               "b"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(TextCodec, UnknownCodePageIsRefusedAndKeepsTheOld) {
    rd::SetAnsiCodePage("GBK");
    // The name must be refused before the setting is stored, so the earlier page is still read
    // back afterwards.
    EXPECT_THROW(rd::SetAnsiCodePage("NO-SUCH-PAGE"), rd::TextCodecError);
    EXPECT_EQ(rd::AnsiCodePage(), "GBK");
}

}  // namespace
