#include "platform/tsql/sqlite_row.h"

#include "platform/tsql/convert.h"

#include <sqlite3.h>

#include <cmath>

namespace tsql {

SqliteRow::SqliteRow(sqlite3_stmt* statement, const std::vector<Column>& columns)
    : statement_(statement), columns_(columns) {}

CellView SqliteRow::Cell(std::size_t column) const {
    sqlite3_stmt* s = statement_;
    const int i = static_cast<int>(column);
    const SqlType& t = columns_[column].type;
    CellView c;
    const int type = sqlite3_column_type(s, i);
    if (type == SQLITE_NULL) return c;
    auto text = [&] {
        // The text first: its length is that of the form just asked for.
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return std::string_view(p ? p : "", p ? static_cast<std::size_t>(sqlite3_column_bytes(s, i)) : 0);
    };
    switch (t.id) {
        case TypeId::Bit:
        case TypeId::TinyInt:
        case TypeId::SmallInt:
        case TypeId::Int:
        case TypeId::BigInt:
        case TypeId::Null:
            c.kind = Value::Kind::Int;
            c.integer = type == SQLITE_FLOAT ? static_cast<std::int64_t>(sqlite3_column_double(s, i))
                                             : sqlite3_column_int64(s, i);
            return c;
        case TypeId::Decimal:
        case TypeId::Money:
        case TypeId::SmallMoney:
            c.kind = Value::Kind::Decimal;
            c.integer = type == SQLITE_FLOAT ? static_cast<std::int64_t>(std::llround(sqlite3_column_double(s, i)))
                                             : sqlite3_column_int64(s, i);
            c.scale = t.scale;
            return c;
        case TypeId::Float:
        case TypeId::Real:
            c.kind = Value::Kind::Float;
            c.real = sqlite3_column_double(s, i);
            return c;
        case TypeId::Binary:
        case TypeId::VarBinary:
        case TypeId::Image: {
            c.kind = Value::Kind::Blob;
            auto p = static_cast<const char*>(sqlite3_column_blob(s, i));
            c.text = std::string_view(p ? p : "", p ? static_cast<std::size_t>(sqlite3_column_bytes(s, i)) : 0);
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
