#include "platform/tsql/sqlite_row.h"

#include "platform/tsql/convert.h"

#include <sqlite3.h>

#include <cmath>

namespace tsql {

SqliteRow::SqliteRow(sqlite3_stmt* statement, const std::vector<Column>& columns)
    : statement_(statement), columns_(columns) {}

CellView SqliteRow::Cell(std::size_t column) const {
    // The value once, then its parts: each sqlite3_column_ call finds the
    // value again, and a large result reads millions of them. The value is
    // SQLite's unprotected one, safe here as a connection serves one thread
    // at a time.
    sqlite3_value* v = sqlite3_column_value(statement_, static_cast<int>(column));
    const SqlType& t = columns_[column].type;
    CellView c;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return c;
    auto text = [&] {
        // The text first: its length is that of the form just asked for.
        auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(p ? p : "", p ? static_cast<std::size_t>(sqlite3_value_bytes(v)) : 0);
    };
    switch (t.id) {
        case TypeId::Bit:
        case TypeId::TinyInt:
        case TypeId::SmallInt:
        case TypeId::Int:
        case TypeId::BigInt:
        case TypeId::Null:
            c.kind = Value::Kind::Int;
            c.integer =
                type == SQLITE_FLOAT ? static_cast<std::int64_t>(sqlite3_value_double(v)) : sqlite3_value_int64(v);
            return c;
        case TypeId::Decimal:
        case TypeId::Money:
        case TypeId::SmallMoney:
            c.kind = Value::Kind::Decimal;
            c.integer = type == SQLITE_FLOAT ? static_cast<std::int64_t>(std::llround(sqlite3_value_double(v)))
                                             : sqlite3_value_int64(v);
            c.scale = t.scale;
            return c;
        case TypeId::Float:
        case TypeId::Real:
            c.kind = Value::Kind::Float;
            c.real = sqlite3_value_double(v);
            return c;
        case TypeId::Binary:
        case TypeId::VarBinary:
        case TypeId::Image: {
            c.kind = Value::Kind::Blob;
            auto p = static_cast<const char*>(sqlite3_value_blob(v));
            c.text = std::string_view(p ? p : "", p ? static_cast<std::size_t>(sqlite3_value_bytes(v)) : 0);
            return c;
        }
        case TypeId::UniqueIdentifier: {
            if (guids_.size() < columns_.size()) guids_.resize(columns_.size());
            conv::GuidForDisplay(text(), guids_[column]);
            c.kind = Value::Kind::Text;
            c.text = guids_[column];
            return c;
        }
        default:
            c.kind = Value::Kind::Text;
            c.text = text();
            return c;
    }
}

}  // namespace tsql
