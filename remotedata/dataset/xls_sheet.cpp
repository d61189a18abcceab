/*
 * Reads the first worksheet of a workbook through freexl into a table of strings. ReadFirstSheet
 * holds a Workbook, which owns the library handle for the whole read, fills a grid with the text
 * CellText gives for each cell, and passes the grid to TableFromRecords. The worksheet has to be
 * selected before its dimensions or cells are asked for, because freexl answers those calls for
 * the active sheet.
 */
#include "remotedata/dataset/xls_sheet.h"

#include <freexl.h>

#include <charconv>

namespace rd {
namespace {

class Workbook {
public:
    explicit Workbook(const std::string& path) {
        // The library wants its handle closed even when opening failed.
        if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) {
            // The destructor does not run when a constructor throws, so the handle must be closed
            // here.
            if (handle_) freexl_close(handle_);
            handle_ = nullptr;
            throw SheetError("cannot open workbook " + path);
        }
    }
    ~Workbook() {
        if (handle_) freexl_close(handle_);
    }
    // Two copies would close the same handle twice.
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const void* handle() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

// Without a precision argument to_chars gives the shortest text that reads back as the same
// double, whatever the locale: 0.1 gives "0.1", not a long tail of digits.
std::string ShortestNumber(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string CellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return std::to_string(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return ShortestNumber(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return cell.value.text_value ? std::string(cell.value.text_value) : std::string();
        // Empty cells, among others, become empty text, so the row keeps its full number of
        // columns.
        default:
            return {};
    }
}

}  // namespace

TextTable ReadFirstSheet(const std::string& path) {
    Workbook book(path);
    unsigned int sheets = 0;
    if (freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw SheetError("no worksheet in " + path);
    if (freexl_select_active_worksheet(book.handle(), 0) != FREEXL_OK)
        throw SheetError("cannot read the first worksheet of " + path);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(book.handle(), &rowCount, &columnCount) != FREEXL_OK)
        throw SheetError("cannot read the first worksheet of " + path);

    std::vector<std::vector<std::string>> records(rowCount, std::vector<std::string>(columnCount));
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(book.handle(), r, c, &cell) != FREEXL_OK)
                throw SheetError("cannot read a cell of " + path);
            records[r][c] = CellText(cell);
        }
    }
    return TableFromRecords(std::move(records));
}

}  // namespace rd
