#pragma once
// A statement's ORDER BY over its own output columns, carried out by the one
// who reads the rows instead of by SQLite: SQLite's sorter moves every whole
// row through its records and compares texts through the collation again at
// every step, which costs more than the search itself on a large result. A
// row's key is made once from the values SQLite would compare, in bytes
// that compare as SQLite compares those values.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tsql {

struct OrderKeyTerm {
    int column = 0;  // of the statement's output
    bool descending = false;
    bool collated = false;  // a text term compared by the database's collation
};

struct RowOrder {
    std::vector<OrderKeyTerm> terms;
    // The statement's " ORDER BY ..." at the end of its SQL, left out when
    // the reader orders the rows.
    std::string clause;
};

// Appends the key of the current row of `s`: memcmp of two keys (the shorter
// first on a tie) orders the rows as the ORDER BY of `order` does, equal
// keys being rows the ORDER BY holds equal.
void AppendOrderKey(sqlite3_stmt* s, const RowOrder& order, std::string& key);

// The keys of a statement's rows as they come, and the order they give.
class RowKeys {
public:
    void Clear();
    void Add(std::string_view key);
    std::size_t Size() const { return starts_.size(); }
    // Row numbers in key order; rows with equal keys keep their order.
    std::vector<std::uint32_t> Order() const;

private:
    std::string bytes_;
    std::vector<std::size_t> starts_;
};

}  // namespace tsql
