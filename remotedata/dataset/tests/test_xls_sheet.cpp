/*
 * Reads a small stock workbook and checks that its first sheet arrives as text, then feeds in
 * files that are no usable workbook and expects a SheetError for each.
 */
#include "remotedata/dataset/xls_sheet.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Row = std::vector<std::string>;

const std::string kFixture = std::string(CORVA_TEST_DATA_DIR) + "/fixtures/small_stock.xls";

TEST(ReadFirstSheet, ReadsTheFirstWorksheetAsText) {
    const rd::TextTable table = rd::ReadFirstSheet(kFixture);
    EXPECT_EQ(table.columns, (Row{"型号", "数量", "单价", "备注"}));
    // A fatal check, because the lines below index three rows.
    ASSERT_EQ(table.rows.size(), 3u);
    // The comma belongs to the cell and must not split it.
    EXPECT_EQ(table.rows[0], (Row{"LM358", "100", "1.25", "芯片,双运放"}));
    EXPECT_EQ(table.rows[1], (Row{"NE555", "2500", "0.3", ""}));
    EXPECT_EQ(table.rows[2], (Row{"AMS1117-3.3", "-7", "12", "深圳"}));
}

TEST(ReadFirstSheet, FilesThatAreNoWorkbookRaise) {
    rdtest::TempFolder dir("xls");
    dir.Write("text.xls", "型号,数量\nLM358,1\n");
    dir.Write("empty.xls", "");
    // The fixture cut inside its directory: the workbook stream is gone.
    dir.Write("cut.xls", rdtest::ReadFileBytes(kFixture).substr(0, 1200));

    // "missing.xls" is never written, so it covers a path that does not exist.
    for (const char* name : {"text.xls", "empty.xls", "cut.xls", "missing.xls"})
        EXPECT_THROW(rd::ReadFirstSheet((dir / name).string()), rd::SheetError) << name;
}

}  // namespace
