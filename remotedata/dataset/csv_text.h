#pragma once
// Comma-separated text as the office exchanges it with spreadsheets.
#include <string>
#include <string_view>
#include <vector>

#include "remotedata/dataset/text_table.h"

namespace rd {

// Records of CSV text: fields between commas, a field in double quotes may
// hold commas, doubled quotes and line breaks; lines end in CR LF, LF or CR.
// Empty lines are skipped.
std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text);

// A file in the ANSI code page (or UTF-8 when it starts with the UTF-8 byte
// order mark) as a table. Throws std::system_error when it cannot be read.
TextTable ReadCsvFile(const std::string& path);

// The value as it is, or in double quotes with inner quotes doubled when it
// holds a comma, a double quote or a line break.
std::string CsvField(std::string_view value);
std::string CsvLine(const std::vector<std::string>& values);

}  // namespace rd
