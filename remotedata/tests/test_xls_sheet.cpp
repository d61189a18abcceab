/*
 * Reads a small workbook fixture and compares it cell by cell, then checks that files which are no
 * readable workbook raise SheetError.
 */
#include "xls_sheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;

const std::string kFixture = std::string(CORVA_TEST_DATA_DIR) + "/fixtures/small_stock.xls";

TEST(ReadFirstSheet, ReadsTheFirstWorksheetAsText)
{
    // The first row becomes the column names and is not counted among the rows. Numbers arrive as
    // short text, 0.3 and not 0.30, and an empty cell as an empty string, so rows keep their
    // width.
    const rd::TextTable table = rd::ReadFirstSheet(kFixture);
    EXPECT_EQ(table.columns, (Row{"型号", "数量", "单价", "备注"}));
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0], (Row{"LM358", "100", "1.25", "芯片,双运放"}));
    EXPECT_EQ(table.rows[1], (Row{"NE555", "2500", "0.3", ""}));
    EXPECT_EQ(table.rows[2], (Row{"AMS1117-3.3", "-7", "12", "深圳"}));
}

TEST(ReadFirstSheet, FilesThatAreNoWorkbookRaise)
{
    const fs::path dir = fs::temp_directory_path() / ("corva_xls_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "text.xls") << "型号,数量\nLM358,1\n";
    std::ofstream(dir / "empty.xls");
    // The fixture cut inside its directory: the workbook stream is gone.
    std::ifstream in(kFixture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.xls", std::ios::binary) << bytes.substr(0, 1200);

    // missing.xls is not created above: an absent file must raise the same error type as a
    // malformed one.
    for (const char* name : {"text.xls", "empty.xls", "cut.xls", "missing.xls"})
        EXPECT_THROW(rd::ReadFirstSheet((dir / name).string()), rd::SheetError) << name;
    fs::remove_all(dir);
}

}  // namespace
