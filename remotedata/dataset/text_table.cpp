/*
 * Turns raw records into a table whose rows are all as wide as the longest record, with a distinct
 * role for the first record as the source of column names.
 */
#include "remotedata/dataset/text_table.h"

#include <algorithm>
#include <cctype>

#include "remotedata/text/value_text.h"
#include "platform/text/ascii.h"

namespace rd {
namespace {}  // namespace

TextTable TableFromRecords(std::vector<std::vector<std::string>> records) {
    TextTable table;
    if (records.empty()) return table;
    std::size_t width = 0;
    for (const auto& record : records) width = std::max(width, record.size());

    std::vector<std::string> header = std::move(records.front());
    // With a header of two cells and a row of three, the width is 3 and the third column is named
    // "F3".
    header.resize(width);
    for (std::size_t i = 0; i < width; ++i) {
        std::string name(platform::TrimBlank(header[i]));
        // Names differing only in ASCII case count as taken: after "Qty", a second column "qty"
        // becomes "F2".
        const bool taken = std::any_of(table.columns.begin(), table.columns.end(),
                                       [&](const std::string& used) { return platform::AsciiEqualNoCase(used, name); });
        if (name.empty() || taken) name = "F" + std::to_string(i + 1);
        table.columns.push_back(std::move(name));
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        records[r].resize(width);
        table.rows.push_back(std::move(records[r]));
    }
    return table;
}

}  // namespace rd
