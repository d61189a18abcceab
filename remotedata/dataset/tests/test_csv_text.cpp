/*
 * Checks the CSV path from raw text to a finished table: splitting records, quoting fields on
 * output, naming columns and decoding file bytes. The first three tests work on strings in memory.
 * The file tests share a fixture that sets the ANSI code page before a file is written or read and
 * keeps the files in its own temporary folder.
 */
#include "remotedata/dataset/csv_text.h"
#include "remotedata/text/text_codec.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Records = std::vector<std::vector<std::string>>;

// CRLF, LF and a lone CR each end a record, and the last record needs no line end. Blank lines
// give no record, but a line holding only "" gives one empty field.
TEST(ParseCsvRecords, Cases) {
    const struct {
        const char* text;
        Records records;
    } cases[] = {
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
        {"a,,c,\n", {{"a", "", "c", ""}}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
        {"\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},
        {"\"\"\n", {{""}}},
        {"a\n\n\nb\n", {{"a"}, {"b"}}},
        {"5\"\" disk,x\n", {{"5\"\" disk", "x"}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rd::ParseCsvRecords(c.text), c.records) << c.text;
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    const struct {
        const char* value;
        const char* field;
    } cases[] = {
        {"LM358", "LM358"},
        {"", ""},
        {" 带空格 ", " 带空格 "},
        {"a,b", "\"a,b\""},
        {"5\" disk", "\"5\"\" disk\""},
        {"line1\r\nline2", "\"line1\r\nline2\""},
        {"cr\ronly", "\"cr\ronly\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rd::CsvField(c.value), c.field) << c.value;
        // Writing and parsing must agree on quoting, so the value has to come back unchanged with
        // its neighbour still separate.
        EXPECT_EQ(rd::ParseCsvRecords(rd::CsvLine({c.value, "next"}) + "\r\n"), (Records{{c.value, "next"}}))
            << c.value;
    }
}

TEST(TableFromRecords, NamesColumnsAndEvensRows) {
    // The widest row has five cells, so the table gets five columns: F2 replaces an empty name, F4
    // a repeated one, and F5 stands where the header has no cell. The short row is padded with
    // empty text.
    const rd::TextTable table = rd::TableFromRecords({{"型号", "", "数量", "型号"}, {"a"}, {"b", "1", "2", "3", "4"}});
    EXPECT_EQ(table.columns, (std::vector<std::string>{"型号", "F2", "数量", "F4", "F5"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"a", "", "", "", ""}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"b", "1", "2", "3", "4"}));
    EXPECT_TRUE(rd::TableFromRecords({}).columns.empty());
}

class CsvFile : public ::testing::Test {
protected:
    void SetUp() override { rd::SetAnsiCodePage("936"); }
    std::string Write(const std::string& name, const std::string& bytes) { return dir_.Write(name, bytes); }

    rdtest::TempFolder dir_{"csv"};
};

TEST_F(CsvFile, ReadsGbkTextWithQuotes) {
    const std::string path =
        Write("询价.csv",
              rd::AnsiFromUtf8("型号,数量,备注\r\nLM358,100,\"芯片,双运放\"\r\nNE555,2500,\"他说\"\"现货\"\"\"\r\n"));
    const rd::TextTable table = rd::ReadCsvFile(path);
    EXPECT_EQ(table.columns, (std::vector<std::string>{"型号", "数量", "备注"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"LM358", "100", "芯片,双运放"}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"NE555", "2500", "他说\"现货\""}));
}

TEST_F(CsvFile, Utf8WithByteOrderMarkIsReadAsUtf8) {
    // The byte order mark overrides code page 936 and must not end up in the first column name.
    const rd::TextTable table = rd::ReadCsvFile(Write("u.csv", "\xEF\xBB\xBF型号\nLM358\n"));
    EXPECT_EQ(table.columns, (std::vector<std::string>{"型号"}));
    EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"LM358"}}));
}

TEST_F(CsvFile, MissingFileRaises) {
    EXPECT_THROW(rd::ReadCsvFile((dir_ / "missing.csv").string()), std::system_error);
}

}  // namespace
