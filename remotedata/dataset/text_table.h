#pragma once
// A table read from a spreadsheet or text file before it becomes a dataset:
// the first line gives the column names, every value is text (UTF-8).
#include <string>
#include <vector>

namespace rd {

struct TextTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // each as wide as columns
};

// The first record names the columns; the others are the rows. A column
// without a usable name (blank, or already taken) is called "F" and its
// 1-based number, as the desktop readers call it; short rows are filled with
// empty values and long ones widen the table, so no value is lost.
TextTable TableFromRecords(std::vector<std::vector<std::string>> records);

}  // namespace rd
