#pragma once
// The current row of a SQLite statement read as the engine's values: the
// one place where SQLite's storage classes become the columns' kinds.
#include "platform/tsql/row_stream.h"

#include <string>
#include <vector>

struct sqlite3_stmt;

namespace tsql {

class SqliteRow : public RowView {
public:
    SqliteRow(sqlite3_stmt* statement, const std::vector<Column>& columns);
    std::size_t Width() const override { return columns_.size(); }
    CellView Cell(std::size_t column) const override;

private:
    sqlite3_stmt* statement_;
    const std::vector<Column>& columns_;
    // The braced form of a GUID column's value, which SQLite does not hold.
    mutable std::vector<std::string> guids_;
};

}  // namespace tsql
