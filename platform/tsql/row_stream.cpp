/*
 * Copies streamed cells into owned Values and gathers them into a result set. Rows arrive after
 * Begin, either through Row in their final order or through KeyedRow, in which case EndKeyed must
 * follow to sort them.
 */
#include "platform/tsql/row_stream.h"

#include <string>

namespace tsql {

Value CellView::ToValue() const {
    switch (kind) {
        case Value::Kind::Null:
            return Value::Null();
        case Value::Kind::Int:
            return Value::Int(integer);
        case Value::Kind::Decimal:
            return Value::Dec(integer, scale);
        case Value::Kind::Float:
            return Value::Flt(real);
        case Value::Kind::Text:
            return Value::Str(std::string(text));
        case Value::Kind::Blob:
            return Value::Bytes(std::string(text));
    }
    return Value::Null();
}

CellView ValuesRow::Cell(std::size_t column) const {
    const Value& v = values_[column];
    CellView c;
    c.kind = v.kind;
    c.integer = v.integer;
    c.scale = v.scale;
    c.real = v.real;
    // Only a view of the stored string, so the values behind the row must outlive the cell.
    c.text = v.text;
    return c;
}

// A sink that does no ordering drops the key and takes the row as it comes.
void RowSink::KeyedRow(const RowView& row, std::string_view) {
    Row(row);
}

void ResultSetRows::Begin(const std::vector<Column>& columns) {
    into_.columns = columns;
    into_.rows.clear();
    keys_.Clear();
}

void ResultSetRows::KeyedRow(const RowView& row, std::string_view key) {
    // Key and row are added in step, so the key's position is also the row's index in into_.rows,
    // which EndKeyed relies on.
    keys_.Add(key);
    Row(row);
}

void ResultSetRows::EndKeyed() {
    std::vector<std::vector<Value>> sorted;
    sorted.reserve(into_.rows.size());
    for (std::uint32_t i : keys_.Order()) sorted.push_back(std::move(into_.rows[i]));
    into_.rows = std::move(sorted);
    keys_.Clear();
}

void ResultSetRows::Row(const RowView& row) {
    std::vector<Value> values;
    values.reserve(row.Width());
    for (std::size_t i = 0; i < row.Width(); ++i) values.push_back(row.Cell(i).ToValue());
    into_.rows.push_back(std::move(values));
}

}  // namespace tsql
