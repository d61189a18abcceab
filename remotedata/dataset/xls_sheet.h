#pragma once
// Reading the first worksheet of an Excel 97-2003 workbook (.xls).
#include <stdexcept>
#include <string>

#include "remotedata/dataset/text_table.h"

namespace rd {

class SheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first worksheet in workbook order; numbers in their shortest decimal
// form, dates as "yyyy-mm-dd" and date-times as "yyyy-mm-dd HH:mm:ss".
// Throws SheetError when the file is no readable workbook or has no sheet.
TextTable ReadFirstSheet(const std::string& path);

}  // namespace rd
