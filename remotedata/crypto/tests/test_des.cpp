/*
 * Checks DES on raw blocks against known vectors, and the text functions that turn strings into
 * hexadecimal ciphertext and back. The DesBlock cases pass bytes straight in. The DesText cases
 * share a fixture that selects code page 936 first, because ciphertext and length depend on the
 * bytes a text is converted to. They cover key length, block count, round trips, refused input and
 * use from several threads.
 */
#include "remotedata/crypto/des.h"
#include "remotedata/text/hex_text.h"
#include "remotedata/text/text_codec.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// All three are hexadecimal; plain and cipher are compared as text, so they need the upper case
// that HexFromBytes returns.
struct BlockCase {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Turns digit pairs into bytes, \"4E6F\" into the two bytes of \"No\"; a single digit left at the
// end is dropped.
std::string Bytes(const char* hex) {
    std::string out;
    for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
    return out;
}

// Published single-block vectors: the worked example of FIPS 46 tutorials,
// the NBS validation table and the classic "Now is t" vector.
const BlockCase kBlocks[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
    {"0101010101010101", "0000000000000000", "8CA64DE9C1B123A7"},
    {"FEFEFEFEFEFEFEFE", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
};

TEST(DesBlock, StandardVectorsBothWays) {
    for (const auto& c : kBlocks) {
        const std::string key = Bytes(c.key);
        EXPECT_EQ(rd::HexFromBytes(rd::DesEncryptBytes(Bytes(c.plain), key)), c.cipher) << c.key;
        EXPECT_EQ(rd::HexFromBytes(rd::DesDecryptBytes(Bytes(c.cipher), key)), c.plain) << c.key;
    }
}

// The two keys differ only in the lowest bit of some bytes, such as 13 against 12 and 57 against
// 56.
TEST(DesBlock, ParityBitsOfTheKeyAreIgnored) {
    const std::string plain = Bytes("0123456789ABCDEF");
    EXPECT_EQ(rd::DesEncryptBytes(plain, Bytes("133457799BBCDFF1")),
              rd::DesEncryptBytes(plain, Bytes("123456789ABCDEF0")));
}

class DesText : public ::testing::Test {
protected:
    void SetUp() override { rd::SetAnsiCodePage("936"); }
};

struct TextCase {
    const char* text;
    const char* key;
    const char* hex;
};

TEST_F(DesText, EncryptsTheAnsiBytesOfTextAndKey) {
    const TextCase cases[] = {
        {"123456", rd::kDefaultLoginKey, "93F3A4F6CF408146"},
        {"", "zk70926153", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DesEncryptToHex(c.text, c.key), c.hex) << c.text;
    // Digits are the same bytes in UTF-8 and GBK, so both entry points must give the same
    // ciphertext.
    EXPECT_EQ(DesEncryptAnsiToHex("123456", "zk70926153"), "93F3A4F6CF408146");
}

// Eight bytes fill a block exactly and add no further one; the ninth byte starts a second block.
TEST_F(DesText, LengthIsSixteenDigitsPerStartedBlock) {
    EXPECT_EQ(DesEncryptToHex("12345678", "k").size(), 16u);
    EXPECT_EQ(DesEncryptToHex("123456789", "k").size(), 32u);
    // A Chinese character counts its two GBK bytes: 4 characters fill one block.
    EXPECT_EQ(DesEncryptToHex("元器件库", "k").size(), 16u);
    // Five characters are ten GBK bytes and need two blocks.
    EXPECT_EQ(DesEncryptToHex("元器件库存", "k").size(), 32u);
}

TEST_F(DesText, OnlyTheFirstEightKeyBytesCount) {
    EXPECT_EQ(DesEncryptToHex("secret", "zk709261"), DesEncryptToHex("secret", "zk70926153"));
    EXPECT_EQ(DesEncryptToHex("secret", "zk70926100"), DesEncryptToHex("secret", "zk70926153"));
    // Seven key characters leave the eighth key byte zero, so the result has to differ.
    EXPECT_NE(DesEncryptToHex("secret", "zk70926"), DesEncryptToHex("secret", "zk709261"));
    // A short key is zero-filled: the same as spelling out the zeros.
    EXPECT_EQ(DesEncryptToHex("secret", "qzv"), DesEncryptToHex("secret", std::string("qzv\0\0\0\0\0", 8)));
}

TEST_F(DesText, DecryptionGivesTheTextBack) {
    // Lengths below, at and above one block, so the round trip also shows that whatever fills the
    // last block does not come back.
    const char* texts[] = {"a", "123456", "12345678", "pass word 9", "密码Ab1", "成功了吗？"};
    for (const char* key : {"zk70926153", "qzv", "密钥"}) {
        for (const char* text : texts) {
            const std::string hex = DesEncryptToHex(text, key);
            EXPECT_EQ(DesDecryptAnsiFromHex(hex, key), text) << text << " / " << key;
        }
    }
}

TEST_F(DesText, DecryptionAcceptsLowerCaseAndIgnoresLooseEnds) {
    EXPECT_EQ(DesDecryptAnsiFromHex("93f3a4f6cf408146", "zk70926153"), "123456");
    EXPECT_EQ(DesDecryptAnsiFromHex("93F3A4F6CF4081465", "zk70926153"), "123456");     // unpaired digit
    EXPECT_EQ(DesDecryptAnsiFromHex("93F3A4F6CF408146ABCD", "zk70926153"), "123456");  // incomplete block
    EXPECT_EQ(DesDecryptAnsiFromHex("", "zk70926153"), "");
}

TEST_F(DesText, ErrorTexts) {
    try {
        // The explicit length keeps the final zero byte, which building the string from the
        // literal alone would lose.
        DesEncryptToHex(std::string("1234567\0", 8), "k");
        FAIL() << "a text ending in U+0000 was encrypted";
    } catch (const rd::DesError& e) {
        EXPECT_STREQ(e.what(), "Error: the last char is NULL char.");
    }
    // The same seven digits without the zero byte pass, so it is the ending that is refused.
    EXPECT_NO_THROW(DesEncryptToHex("1234567", "k"));

    // Wrong characters are refused even where the digits would otherwise be ignored: \"Z\" is
    // unpaired and \"0x93F3\" is less than a block.
    for (const char* bad : {"93F3A4F6CF40814G", "93F3 A4F6", "0x93F3", "Z"}) {
        try {
            DesDecryptAnsiFromHex(bad, "zk70926153");
            // ADD_FAILURE lets the remaining inputs run, where FAIL would leave the test.
            ADD_FAILURE() << bad << " was decrypted";
        } catch (const rd::DesError& e) {
            EXPECT_STREQ(e.what(), "Error: not a Hex String") << bad;
        }
    }
}

TEST_F(DesText, ThreadsWithDifferentKeysDoNotDisturbEachOther) {
    const char* keys[] = {"zk70926153", "qzv", "another1", "k2"};
    std::vector<std::string> expected;
    for (const char* key : keys) expected.push_back(DesEncryptToHex("password-123", key));
    // Each thread writes only its own element and the counts are read after join, so no lock is
    // needed.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
                if (DesEncryptToHex("password-123", keys[t]) != expected[t] ||
                    DesDecryptAnsiFromHex(expected[t], keys[t]) != "password-123")
                    ++mismatches[t];
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << keys[t];
}

}  // namespace
