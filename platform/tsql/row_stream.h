#pragma once
// Rows of a query handed over one at a time as SQLite reads them, for a
// caller that turns them into something else at once (the data service's
// packet): no result set is built, so a large result costs no memory of its
// own. The values are those Query gives, in the same kinds and forms.
#include "platform/tsql/engine.h"
#include "platform/tsql/order_key.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tsql {

// One value of a streamed row, as Query's Value would hold it; `text`
// points into the row and is valid only while the row is.
struct CellView {
    Value::Kind kind = Value::Kind::Null;
    std::int64_t integer = 0;
    int scale = 0;
    double real = 0;
    std::string_view text;  // Text and Blob

    Value ToValue() const;
};

// A row of a streamed result, valid only inside RowSink::Row.
class RowView {
public:
    virtual ~RowView() = default;
    virtual std::size_t Width() const = 0;
    virtual CellView Cell(std::size_t column) const = 0;
};

// A row of values already read (a materialised result set's row).
class ValuesRow : public RowView {
public:
    explicit ValuesRow(const std::vector<Value>& values) : values_(values) {}
    std::size_t Width() const override { return values_.size(); }
    CellView Cell(std::size_t column) const override;

private:
    const std::vector<Value>& values_;
};

class RowSink {
public:
    virtual ~RowSink() = default;
    // A statement starts giving rows; those of an earlier statement are no
    // longer the text's result.
    virtual void Begin(const std::vector<Column>& columns) = 0;
    virtual void Row(const RowView& row) = 0;

    // A sink that can put the rows of a statement in order by a key of
    // bytes (order_key.h) takes them unsorted through KeyedRow, then
    // EndKeyed once they are all there; SQLite then sorts nothing.
    virtual bool OrdersByKey() const { return false; }
    virtual void KeyedRow(const RowView& row, std::string_view key);
    virtual void EndKeyed() {}
};

// Keeps the rows of the last statement that gives rows: Query's result.
class ResultSetRows : public RowSink {
public:
    explicit ResultSetRows(ResultSet& into) : into_(into) {}
    void Begin(const std::vector<Column>& columns) override;
    void Row(const RowView& row) override;
    bool OrdersByKey() const override { return true; }
    void KeyedRow(const RowView& row, std::string_view key) override;
    void EndKeyed() override;

private:
    ResultSet& into_;
    RowKeys keys_;
};

}  // namespace tsql
