/*
 * Checks the wire format of the remote data protocol from both ends: frames built by the writers
 * are compared with bytes spelled out by hand, and bodies, hand-made or cut from a written frame,
 * go through the parsers. A request frame starts with its length twice and then the command
 * number, so the tests drop 12 bytes to reach the body a parser takes; a login message has one
 * length and no command. Malformed input has to raise an error instead of giving a partial result.
 * The parameterized suites take their inputs from tables of named cases.
 */
#include "remotedata/protocol/protocol.h"

#include "remotedata/text/text_codec.h"

#include <gtest/gtest.h>

namespace {

// "00 00 00 04 'abc'" -> bytes: hexadecimal pairs, and texts between quotes.
std::string Bytes(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == ' ') {
            ++i;
        } else if (pattern[i] == '\'') {
            // Quoted text is copied as it is, blanks included, and the scan goes on after the
            // closing quote. Each opening quote therefore needs its partner, and a quote that
            // belongs to the data has to be given as 27.
            std::size_t end = pattern.find('\'', i + 1);
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // Two characters are taken at a time, so a byte needs both its digits. The pair is
            // read as an int, which lets D6 through as 214 before the cast makes it one byte.
            out.push_back(static_cast<char>(std::stoi(std::string(pattern.substr(i, 2)), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

std::string Gbk(const char* utf8) {
    // The conversion takes no code page argument, so the page has to be chosen before it. Under
    // 936 the character 中 becomes D6 D0, which the golden bytes rely on.
    rd::SetAnsiCodePage("936");
    return rd::AnsiFromUtf8(utf8);
}

struct GoldenCase {
    const char* name;
    std::string written;
    std::string golden;
};

// The length counts what follows the two length words, with integers high byte first. For "select
// 1" that is 4 for the command, 4 for the text count and 8 for the text: 16, or 00 00 00 10. A
// bare command has length 4, and an empty text still carries its zero count, which makes 8. The
// login length counts the text alone: 5 + 1 + 16 = 22, or 16 in hexadecimal.
std::vector<GoldenCase> GoldenCases() {
    return {
        {"keep_alive", rd::BareFrame(rd::kCmdKeepAlive), Bytes("00 00 00 04 00 00 00 04 00 00 00 04")},
        {"exec_select_1", rd::TextFrame(rd::kCmdExecSql, "select 1"),
         Bytes("00 00 00 10 00 00 00 10 00 00 00 01 00 00 00 08 'select 1'")},
        // Two bytes for each Chinese character, in the text count and in L.
        {"exec_chinese", rd::TextFrame(rd::kCmdExecSql, Gbk("select '中文'")),
         Bytes("00 00 00 15 00 00 00 15 00 00 00 01 00 00 00 0D 'select ' 27 D6 D0 CE C4 27")},
        {"next_id", rd::TextFrame(rd::kCmdNextId, rd::NextIdText("StockID", "Stock")),
         Bytes("00 00 00 15 00 00 00 15 00 00 00 07 00 00 00 0D 'StockID|Stock'")},
        {"empty_text", rd::TextFrame(rd::kCmdBroadcast, ""), Bytes("00 00 00 08 00 00 00 08 00 00 04 AF 00 00 00 00")},
        {"blob_update", rd::BlobUpdateFrame("u", std::string("\x01\x02", 2)),
         Bytes("00 00 00 0F 00 00 00 0F 00 00 00 06 00 00 00 01 'u' 00 00 00 02 01 02")},
        {"download", rd::TextFrame(rd::kCmdDownloadFile, "a.txt"),
         Bytes("00 00 00 0D 00 00 00 0D 00 00 04 53 00 00 00 05 'a.txt'")},
        {"update_info", rd::BareFrame(rd::kCmdUpdateInfo), Bytes("00 00 00 04 00 00 00 04 00 00 27 0E")},
        {"close", rd::BareFrame(rd::kCmdCloseConnection), Bytes("00 00 00 04 00 00 00 04 00 00 00 00")},
        {"login", rd::LoginMessage("admin", "0123456789ABCDEF"), Bytes("00 00 00 16 'admin|0123456789ABCDEF'")},
        {"login_empty_password", rd::LoginMessage("admin", ""), Bytes("00 00 00 06 'admin|'")},
        {"int_1001", rd::ByteWriter().Int32(rd::kLoginAccepted).Take(), Bytes("00 00 03 E9")},
        {"int_minus_1", rd::ByteWriter().Int32(-1).Take(), Bytes("FF FF FF FF")},
    };
}

class GoldenFrame : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFrame, IsByteExact) {
    // Both sides are std::string, so zero bytes are compared like others and a difference in size
    // fails as well.
    EXPECT_EQ(GetParam().written, GetParam().golden);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within a suite.
INSTANTIATE_TEST_SUITE_P(Requests, GoldenFrame, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Filesize is left out on purpose of the upload test: UploadFrame has to fill it in from the
// content.
FileTrans Md5Record(const char* ext) {
    FileTrans record;
    record.Filename = "D41D8CD98F00B204E9800998ECF8427E";
    record.Fileext = ext;
    return record;
}

TEST(UploadFrame, ThousandByteFileIsHeadRecordAndBytes) {
    std::string content(1000, '\x5A');
    std::string frame = rd::UploadFrame(Md5Record(".txt"), content);
    ASSERT_EQ(frame.size(), 8u + 4u + 48u + 1000u);
    // The length is 4 for the command, 48 for the record and 1000 for the content: 1052, or 04 1C.
    EXPECT_EQ(frame.substr(0, 12), Bytes("00 00 04 1C 00 00 04 1C 00 00 04 52"));
    // The record has a fixed 48 bytes. The size takes eight with the low byte first (E8 03 is
    // 1000), unlike the integers of the frame head. A length byte at offset 8 precedes 32 name
    // characters, and another at offset 41 precedes five places for the extension. ".txt" fills
    // four of them, so that place and the closing byte are zero.
    std::string record = Bytes("E8 03 00 00 00 00 00 00 20 'D41D8CD98F00B204E9800998ECF8427E' 04 '.txt' 00 00");
    EXPECT_EQ(frame.substr(12, 48), record);
    EXPECT_EQ(frame.substr(60), content);

    auto request = rd::ParseUploadBody(std::string_view(frame).substr(12));
    EXPECT_EQ(request.record.Filesize, 1000u);
    EXPECT_EQ(request.record.Filename, "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(request.record.Fileext, ".txt");
    EXPECT_EQ(request.content, content);
}

TEST(UploadFrame, LongExtensionIsCutToFive) {
    // The extension has five places with the dot included, so ".jpeg2000" keeps ".jpeg" and
    // encoding does not fail.
    auto encoded = Md5Record(".jpeg2000").Encode();
    FileTrans decoded = FileTrans::Decode(std::string_view(encoded.data(), encoded.size()));
    EXPECT_EQ(decoded.Fileext, ".jpeg");
}

TEST(UploadFrame, NameThatIsNotHexIsNotWritten) {
    FileTrans record = Md5Record(".txt");
    record.Filename = "../../etc/passwd";
    // Unlike a long extension, a bad name is an error already on the writing side, so no record
    // with a path in it is produced.
    EXPECT_THROW(record.Encode(), rd::WireError);
}

struct BadRecordCase {
    const char* name;
    std::string record;
};

// Starts from a valid record and overwrites bytes in place, so each case differs from a good
// record in one respect and still has 48 bytes. An empty replacement leaves the record as it was.
std::string RecordWith(std::size_t at, std::string_view bytes) {
    auto encoded = Md5Record(".txt").Encode();
    std::string record(encoded.data(), encoded.size());
    record.replace(at, bytes.size(), bytes);
    return record;
}

class BadFileRecord : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadFileRecord, IsRefused) {
    EXPECT_THROW(FileTrans::Decode(GetParam().record), rd::WireError);
}

// The offsets follow the record layout: 8 is the name length, 9 the first name character, 41 the
// extension length and 42 its dot. 33 and 6 are each one more than the field can hold. Strings
// with a zero byte are built with an explicit length, because a plain literal would end at the
// zero.
INSTANTIATE_TEST_SUITE_P(Records, BadFileRecord,
                         ::testing::Values(BadRecordCase{"short", RecordWith(0, "").substr(0, 47)},
                                           BadRecordCase{"name_length_33", RecordWith(8, "\x21")},
                                           BadRecordCase{"ext_length_6", RecordWith(41, "\x06")},
                                           BadRecordCase{"name_climbs", RecordWith(9, "../")},
                                           BadRecordCase{"ext_climbs", RecordWith(41, std::string("\x03/..", 4))},
                                           BadRecordCase{"ext_without_dot", RecordWith(42, "t")},
                                           BadRecordCase{"ext_with_nul", RecordWith(43, std::string(1, '\0'))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UploadBody, SizeThatDisagreesWithTheBytesIsRefused) {
    std::string frame = rd::UploadFrame(Md5Record(".txt"), "12345");
    std::string_view body = std::string_view(frame).substr(12);
    // The record says five bytes of content. With the last byte cut off four remain, and with "6"
    // added there are six; neither is accepted, so content is not shortened or ignored silently.
    EXPECT_THROW(rd::ParseUploadBody(body.substr(0, body.size() - 1)), rd::WireError);
    EXPECT_THROW(rd::ParseUploadBody(std::string(body) + "6"), rd::WireError);
}

TEST(TextBody, EveryTextCommandReadsBackItsText) {
    const int32_t commands[] = {rd::kCmdExecSql,      rd::kCmdOpenDataSet,    rd::kCmdNextId,
                                rd::kCmdExecProc,     rd::kCmdExecProcRows,   rd::kCmdRelayText,
                                rd::kCmdDownloadFile, rd::kCmdRelayFileOffer, rd::kCmdRelayFileOfferReply,
                                rd::kCmdBroadcast,    rd::kCmdUpdateFile};
    // Contains Chinese characters, so the text count has to be in encoded bytes for the text to
    // come back whole.
    std::string text = Gbk("select * from Stock where 型号 like 'LM%'");
    for (int32_t command : commands) {
        std::string frame = rd::TextFrame(command, text);
        rd::ByteReader reader(frame);
        int32_t length = reader.Int32();
        EXPECT_EQ(reader.Int32(), length);
        // The two length words are not part of the length they hold, hence the 8. CheckFrameLength
        // hands an accepted length back unchanged.
        EXPECT_EQ(rd::CheckFrameLength(length), static_cast<int32_t>(frame.size() - 8));
        EXPECT_EQ(reader.Int32(), command);
        EXPECT_EQ(rd::ParseTextBody(frame.substr(12)), text) << command;
    }
}

struct MalformedCase {
    const char* name;
    std::string fields;
};

class MalformedTextBody : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTextBody, RaisesAWireError) {
    EXPECT_THROW(rd::ParseTextBody(GetParam().fields), rd::WireError);
}

// The counts are wrong in different ways: FF FF FF FF reads as -1, 0A promises ten bytes where
// three follow, and 7F FF FF FF is the largest int32, where adding an offset in 32 bits would
// overflow. A count that is too small is refused too, since the body must end with the text.
INSTANTIATE_TEST_SUITE_P(Bodies, MalformedTextBody,
                         ::testing::Values(MalformedCase{"empty", ""}, MalformedCase{"length_cut", Bytes("00 00 00")},
                                           MalformedCase{"negative_length", Bytes("FF FF FF FF")},
                                           MalformedCase{"length_past_the_body", Bytes("00 00 00 0A 'abc'")},
                                           MalformedCase{"huge_length", Bytes("7F FF FF FF 'abc'")},
                                           MalformedCase{"bytes_left_over", Bytes("00 00 00 01 'ab'")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlobUpdateBody, ReadsStatementAndBytes) {
    // The blob starts with a zero byte, so its length is given; as a plain literal it would be
    // empty.
    std::string blob("\0\xFF\x10", 3);
    std::string frame = rd::BlobUpdateFrame("update Pic set Img=:Pbob where ID=3", blob);
    auto request = rd::ParseBlobUpdateBody(frame.substr(12));
    EXPECT_EQ(request.sql, "update Pic set Img=:Pbob where ID=3");
    EXPECT_EQ(request.blob, blob);
    // A body with the statement but no blob after it is incomplete and is refused.
    EXPECT_THROW(rd::ParseBlobUpdateBody(rd::ByteWriter().Text("update").Take()), rd::WireError);
}

TEST(NextIdText, SplitsAtTheFirstBar) {
    auto request = rd::ParseNextIdText("StockID|Stock");
    EXPECT_EQ(request.field, "StockID");
    EXPECT_EQ(request.table, "Stock");
    // Bars after the first stay in the table part, so a field name cannot contain one.
    EXPECT_EQ(rd::ParseNextIdText("a|b|c").table, "b|c");
    EXPECT_THROW(rd::ParseNextIdText("StockID"), rd::WireError);
}

struct BatchCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class BatchBody : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchBody, SplitsTheTextIntoStatements) {
    // A batch body is one counted block that holds the compressed text of all statements.
    std::string fields = rd::ByteWriter().Block(rd::CompressBytes(GetParam().text)).Take();
    EXPECT_EQ(rd::ParseBatchExecBody(fields), GetParam().lines);
}

// CR LF is one line end, and a lone CR or LF is one too, so "a\r\rb" has an empty line in the
// middle. An end after the last line adds no further line, and an empty text gives none.
INSTANTIATE_TEST_SUITE_P(Texts, BatchBody,
                         ::testing::Values(BatchCase{"empty", "", {}},
                                           BatchCase{"crlf", "insert a\r\ninsert b\r\n", {"insert a", "insert b"}},
                                           BatchCase{"lf_no_final_end", "a\nb", {"a", "b"}},
                                           BatchCase{"cr_cr", "a\r\rb", {"a", "", "b"}},
                                           BatchCase{"blank_line", "a\r\n\r\nb\r\n", {"a", "", "b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader inflates a piece at a time (256 KiB): line ends and lines
// that straddle two pieces split as they do inside one.
TEST(BatchBody, LinesAcrossTheReadersPiecesSplitAsAnywhereElse) {
    const std::size_t piece = std::size_t{256} << 10;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string longLine(piece + 1000, 'x');
    // With 262143 letters the first CR of the second case is the last byte of a piece, so only the
    // next piece tells whether an LF follows. The long line of the third case starts at byte 2 and
    // has 526288 letters, which carries it past the second piece boundary at 524288.
    const Case cases[] = {
        {"crlf_split", std::string(piece - 2, 'a') + "\r\nb", {std::string(piece - 2, 'a'), "b"}},
        {"cr_at_the_end_of_a_piece_then_cr", std::string(piece - 1, 'a') + "\r\rb", {std::string(piece - 1, 'a'), "", "b"}},
        {"line_over_three_pieces", "a\n" + longLine + longLine + "\nz", {"a", longLine + longLine, "z"}},
        {"last_line_without_end_over_a_piece", "a\n" + longLine, {"a", longLine}},
    };
    for (const auto& c : cases) {
        std::string fields = rd::ByteWriter().Block(rd::CompressBytes(c.text)).Take();
        EXPECT_EQ(rd::ParseBatchExecBody(fields), c.lines) << c.name;
    }
}

TEST(BatchBody, TensOfMillionsOfEmptyLinesAreReadWithoutHoldingTheText) {
    std::string fields = rd::ByteWriter().Block(rd::CompressBytes(std::string(std::size_t{40} << 20, '\n') + "x")).Take();
    rd::BatchLines lines(fields);
    std::size_t empty = 0;
    std::string last;
    // The loop tests whether there is a line, not whether it has text, so empty lines do not end
    // it.
    while (auto line = lines.Next()) {
        if (line->empty())
            ++empty;
        else
            last = *line;
    }
    // 40 << 20 is 41943040 line ends, each closing an empty line; the "x" after them has no end
    // and still counts as a line.
    EXPECT_EQ(empty, std::size_t{40} << 20);
    EXPECT_EQ(last, "x");
}

TEST(BatchFrame, CarriesEachStatementFollowedByCrLf) {
    std::string frame = rd::BatchExecFrame({"insert into T values(1)", "insert into T values(2)"});
    rd::ByteReader reader(frame);
    int32_t length = reader.Int32();
    // The repeated length is read only to move on to the command.
    reader.Int32();
    EXPECT_EQ(reader.Int32(), rd::kCmdBatchExec);
    EXPECT_EQ(length, static_cast<int32_t>(frame.size() - 8));
    std::string_view zipped = reader.Block();
    reader.ExpectEnd();
    // The last statement gets its CR LF as well, and splitting the text again gives two lines, not
    // three.
    EXPECT_EQ(rd::DecompressBytes(zipped), "insert into T values(1)\r\ninsert into T values(2)\r\n");
    EXPECT_EQ(rd::ParseBatchExecBody(frame.substr(12)),
              (std::vector<std::string>{"insert into T values(1)", "insert into T values(2)"}));
}

TEST(BatchFrame, DamagedBlockRaisesBeforeAnyStatement) {
    // The block's own count is correct, so the framing passes and the failure comes from
    // inflating. It therefore has its own error type and is not a WireError.
    std::string fields = rd::ByteWriter().Block(Bytes("05 00 00 00 00 00 00 00 'hello'")).Take();
    EXPECT_THROW(rd::ParseBatchExecBody(fields), rd::CompressedStreamError);
}

TEST(FrameLength, AcceptsOnlyACommandUpToTheLimit) {
    struct Case {
        int32_t length;
        bool accepted;
    };
    // A frame has at least the four bytes of its command, so 3 is refused and 4 passes. The limit
    // itself is allowed: 1024 passes and 1025 does not.
    const Case cases[] = {{INT32_MIN, false}, {-1, false},  {0, false},   {3, false},
                          {4, true},          {1024, true}, {1025, false}};
    for (const Case& c : cases) {
        if (c.accepted)
            EXPECT_EQ(rd::CheckFrameLength(c.length, 1024), c.length);
        else
            EXPECT_THROW(rd::CheckFrameLength(c.length, 1024), rd::WireError) << c.length;
    }
    EXPECT_EQ(rd::CheckFrameLength(16 << 20), 16 << 20);
}

TEST(LoginLength, RefusesWhatCannotBeALogin) {
    // Zero passes here because only the length is judged; an empty text is refused later by
    // ParseLoginText.
    EXPECT_EQ(rd::CheckLoginLength(0), 0);
    EXPECT_EQ(rd::CheckLoginLength(22), 22);
    EXPECT_THROW(rd::CheckLoginLength(-1), rd::WireError);
    EXPECT_THROW(rd::CheckLoginLength(rd::kMaxLoginTextLength + 1), rd::WireError);
}

}  // namespace

namespace {

TEST(LoginText, IsReadAsItIsWritten) {
    const std::string message = rd::LoginMessage("admin", "0123456789ABCDEF");
    // Skips the single length word; the parser takes the text alone.
    auto login = rd::ParseLoginText(std::string_view(message).substr(4));
    EXPECT_EQ(login.account, "admin");
    EXPECT_EQ(login.passwordHex, "0123456789ABCDEF");
    // Leading blanks of a piece are dropped; CR and LF separate like "|".
    login = rd::ParseLoginText("  admin\r\nABCD");
    // CR and LF stand next to each other here, yet no empty piece between them is counted, so
    // there are still exactly two.
    EXPECT_EQ(login.account, "admin");
    EXPECT_EQ(login.passwordHex, "ABCD");
}

TEST(LoginText, WithoutExactlyAnAccountAndAPasswordIsRefused) {
    // A piece that is empty or blank does not count, which is why "admin|   " and "|AB" fail like
    // "admin" alone. Three pieces are too many, and quotes around the whole are not stripped.
    for (const char* text : {"", "admin", "admin|   ", "admin|AB|x", "'admin|AB'", "|AB"})
        EXPECT_THROW(rd::ParseLoginText(text), rd::WireError) << text;
}

}  // namespace
