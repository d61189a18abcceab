/*
 * Tests moving a dataset to and from files: export to CSV, and import from CSV or the first sheet
 * of an Excel file. The fixture sets code page 936 and supplies a stock table whose cells hold
 * commas, quotes, line breaks and nulls. Exports are compared with a golden file or read back
 * through the import. The tests also fix what callers rely on afterwards: cursor position, enabled
 * controls, and an unchanged dataset when a file can't be read.
 */
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/dataset/dataset_files.h"
#include "remotedata/text/text_codec.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using rd::FieldType;

rd::FieldDef Def(const char* name, FieldType type, int size = 0) {
    rd::FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    // Gives money columns four decimals, matching the scale of the Decimal values in FillStock.
    if (type == FieldType::Currency) def.scale = 4;
    return def;
}

class DataSetFiles : public ::testing::Test {
protected:
    void SetUp() override { rd::SetAnsiCodePage("936"); }

    void FillStock(TClientDataSet& ds) {
        rd::DataPacket packet;
        packet.fields = {Def("型号", FieldType::String, 50), Def("数量", FieldType::Integer),
                         Def("单价", FieldType::Currency), Def("日期", FieldType::DateTime),
                         Def("备注", FieldType::String, 100)};
        // Plain values convert to Variant on their own. Decimal{12500, 4} is 1.25, and one date
        // has no time part, so both date forms reach the export. Row order matters, because the
        // tests step to particular records.
        packet.rows = {
            {"LM358", 100, rd::Decimal{12500, 4}, rd::DateTime::FromParts(2024, 3, 5, 14, 3, 7), "芯片"},
            {"NE555", 2500, rd::Decimal{3000, 4}, rd::DateTime::FromParts(2024, 3, 5), "含,逗号"},
            {"TL431 \"A\"", 0, rd::Variant(), rd::Variant(), rd::Variant()},
            {"74HC595", -5, rd::Decimal{120000, 4}, rd::Variant(), "两行\r\n文本"},
        };
        ds.LoadFromPacket(std::move(packet));
    }

    rdtest::TempFolder dir_{"dsfiles"};
};

TEST_F(DataSetFiles, ExportMatchesTheGoldenFile) {
    TClientDataSet ds;
    FillStock(ds);
    int cursorMoves = 0;
    // Added after FillStock, so events from loading are not counted.
    ds.AddChangeListener([&](const rd::DataSetChange& change) {
        if (change.kind == rd::DataSetChange::Kind::CursorMoved) ++cursorMoves;
    });
    const std::filesystem::path out = dir_ / "库存.csv";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the export opens the same path. Leftover bytes would break the golden comparison.
    std::ofstream(out) << "old content that must go";
    ASSERT_TRUE(DataSetToCsvFile("", ds, out.string()));
    EXPECT_EQ(rdtest::ReadFileBytes(out),
              rdtest::ReadFileBytes(std::string(CORVA_TEST_DATA_DIR) + "/fixtures/export_golden.csv"));
    // The export walks the dataset's own cursor and does not put it back, so a caller that needs
    // its position must save it first.
    EXPECT_EQ(ds.RecNo(), 4);  // left on the last record
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(cursorMoves, 0);  // views did not follow the cursor through the export
}

TEST_F(DataSetFiles, ExportWithHeaderTextAndItsErrors) {
    TClientDataSet ds;
    FillStock(ds);
    const std::filesystem::path out = dir_ / "h.csv";
    ASSERT_TRUE(DataSetToCsvFile("Part,Qty,Price,Date,Note", ds, out.string()));
    // The header text is 24 characters long; the 25th byte shows that a carriage return follows it
    // directly.
    EXPECT_EQ(rdtest::ReadFileBytes(out).substr(0, 25), "Part,Qty,Price,Date,Note\r");

    // Runs the call and compares the exact message. A call that returns normally is recorded as a
    // failure, so a missing error can't pass unnoticed.
    auto expectError = [](auto call, const char* message) {
        try {
            call();
            ADD_FAILURE() << "no error: " << message;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectError([&] { DataSetToCsvFile("", ds, "  "); }, "文件名不正确");
    // The error must not leave controls disabled, or attached views would stop following the
    // dataset.
    EXPECT_FALSE(ds.ControlsDisabled());
    TClientDataSet empty;
    empty.AddFieldDef(Def("a", FieldType::String, 5));
    // Open with one field and no records; the dataset after it is never opened. Both must give the
    // same message.
    empty.CreateDataSet();
    expectError([&] { DataSetToCsvFile("", empty, out.string()); }, "没有符合条件的数据");
    TClientDataSet closed;
    expectError([&] { DataSetToCsvFile("", closed, out.string()); }, "没有符合条件的数据");

    // An unwritable target reports false and leaves controls enabled.
    EXPECT_FALSE(DataSetToCsvFile("", ds, (dir_ / "no" / "such.csv").string()));
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(DataSetFiles, ExportedFileReadsBackTheSameValues) {
    TClientDataSet ds;
    FillStock(ds);
    const std::filesystem::path out = dir_ / "round.csv";
    ASSERT_TRUE(DataSetToCsvFile("", ds, out.string()));
    TClientDataSet back;
    ASSERT_TRUE(OpenCsvFile(out.string(), back));
    ASSERT_EQ(back.RecordCount(), 4);
    // Starts from the end because the last two records have the hardest cells, one with a line
    // break inside and one with quotes.
    back.Last();
    EXPECT_EQ(back.FieldByName("备注").AsString(), "两行\r\n文本");
    back.Prior();
    EXPECT_EQ(back.FieldByName("型号").AsString(), "TL431 \"A\"");
}

TEST_F(DataSetFiles, OpenExcelSheetReadsTheFirstSheet) {
    TClientDataSet ds;
    FillStock(ds);  // whatever the dataset held before is replaced
    // Set only so that the check at the end can show that opening a file clears the command text.
    ds.SetCommandText("select * from stock");
    ASSERT_TRUE(OpenExcelSheet(std::string(CORVA_TEST_DATA_DIR) + "/fixtures/small_stock.xls", ds));
    ASSERT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.Fields(0).FieldName(), "型号");
    EXPECT_EQ(ds.Fields(3).FieldName(), "备注");
    ASSERT_EQ(ds.RecordCount(), 3);
    // The cursor must be on the first record after loading, since the field reads below depend on
    // it.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.Fields(0).AsString(), "LM358");
    EXPECT_EQ(ds.Fields(1).AsString(), "100");
    EXPECT_EQ(ds.Fields(2).AsString(), "1.25");
    EXPECT_EQ(ds.Fields(3).AsString(), "芯片,双运放");
    ds.Next();
    EXPECT_TRUE(ds.Fields(3).IsNull());
    EXPECT_EQ(ds.CommandText(), "");
}

TEST_F(DataSetFiles, OpenCsvFileReadsGbkWithQuotes) {
    const std::filesystem::path path = dir_ / "询价.csv";
    std::ofstream(path, std::ios::binary)
        << rd::AnsiFromUtf8("型号,数量,备注\r\nLM358,100,\"芯片,双运放\"\r\nNE555,,\"他说\"\"现货\"\"\"\r\n");
    TClientDataSet ds;
    ASSERT_TRUE(OpenCsvFile(path.string(), ds));
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("备注").AsString(), "芯片,双运放");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("型号").AsString(), "NE555");
    // An empty cell in the file becomes null in the dataset, not empty text.
    EXPECT_TRUE(ds.FieldByName("数量").IsNull());
    EXPECT_EQ(ds.FieldByName("备注").AsString(), "他说\"现货\"");
}

TEST_F(DataSetFiles, UnreadableFilesGiveFalseAndKeepTheDataset) {
    // Plain text under an .xls name must be refused for its content, not accepted for its
    // extension.
    std::ofstream(dir_ / "text.xls") << "型号,数量\n";
    // Creates a file of zero bytes, which has no header line to take columns from.
    std::ofstream(dir_ / "empty.csv");
    TClientDataSet ds;
    FillStock(ds);
    EXPECT_FALSE(OpenExcelSheet((dir_ / "text.xls").string(), ds));
    EXPECT_FALSE(OpenExcelSheet((dir_ / "missing.xls").string(), ds));
    EXPECT_FALSE(OpenCsvFile((dir_ / "missing.csv").string(), ds));
    EXPECT_FALSE(OpenCsvFile((dir_ / "empty.csv").string(), ds));
    // All four failures ran on the same dataset, so one of them clearing it would show here.
    EXPECT_EQ(ds.RecordCount(), 4);
}

}  // namespace
