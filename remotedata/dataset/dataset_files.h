#pragma once
// Datasets to and from the files users exchange with spreadsheets.
#include <string>
#include <string_view>

class TClientDataSet;

// Writes the dataset as comma-separated lines (ANSI code page, CR LF),
// replacing the file: the header text, or the field names when it is empty,
// then every record's values as plain text. A value holding a comma, a
// double quote or a line break is quoted so that the file reads back the
// same; everything else is written as it is. Raises "没有符合条件的数据" for a
// dataset without records and "文件名不正确" for a blank file name; false when
// the file cannot be written. The dataset is left on its last record.
bool DataSetToCsvFile(std::string_view header, TClientDataSet& ds, const std::string& fileName);

// Opens the first worksheet of an .xls workbook into the dataset: the first
// row names the columns, the others are the records, every column text.
// False, and the dataset untouched, when the file is no readable workbook.
bool OpenExcelSheet(const std::string& path, TClientDataSet& ds);

// The same for a comma-separated text file in the ANSI code page.
bool OpenCsvFile(const std::string& path, TClientDataSet& ds);

// By the file's extension, in any case: ".xls" as a workbook, ".csv" as
// comma-separated text. False for any other file and for a file that
// cannot be read.
bool OpenSpreadsheetFile(const std::string& path, TClientDataSet& ds);
