#pragma once
// A workbook of one sheet of texts in the Excel 97-2003 format (BIFF8 in a
// compound file), large enough for the import benchmark: shared strings
// spread over CONTINUE records and a FAT of as many sectors as it needs.
#include <string>
#include <vector>

namespace bench {

// Rows of UTF-8 texts, the first row the titles.
std::string XlsWorkbook(const std::vector<std::vector<std::string>>& rows);

}  // namespace bench
