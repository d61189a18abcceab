#pragma once
// Binds a parsed statement against the catalog (every expression gets a SQL
// Server type) and writes the SQLite SQL that runs it with SQL Server's
// semantics: exact decimals as scaled integers, datetimes as fixed-width
// text, the database collation on every text comparison, conversions made
// explicit.
#include "platform/tsql/ast.h"
#include "platform/tsql/catalog.h"
#include "platform/tsql/engine.h"
#include "platform/tsql/lexer.h"
#include "platform/tsql/order_key.h"
#include "platform/tsql/search_index.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tsql {

// A literal of the text passed to SQLite as parameter ?N (N = index + 1),
// so that texts that differ only in their literals share one translation
// and one prepared statement. The value goes through the same conversions
// and checks that the statement applies to it.
struct LiteralSlot {
    int literal = -1;  // ordinal of the literal in the batch
    bool negate = false;
    std::vector<SqlType> chain;  // conversions after the literal's own type
    TypeId rangeCheck = TypeId::Null;
    int lengthLimit = 0;         // varchar(n) of the column it is written to
    bool lengthInChars = false;  // nvarchar(n) counts characters
    std::string table, column;
    Value value;  // for the text it was translated from
};

// The rows that a kept grouping groups, when each of them comes from rows
// of base tables joined left to right (a first table, then tables joined
// inner or left) and is decided by those rows alone: the grouping can then
// be brought up to date from the rows that writes change (kept_results.h).
struct KeptRows {
    // The joined tables by position: lower-case name, quoted alias, the
    // table with its alias, how it is joined ("" for the first) and on what.
    std::vector<std::string> tables, aliases, sources, joins, ons;
    std::string select;  // "SELECT <the columns the grouping reads>"
    std::string where;   // which joined rows count ("" for all)
    std::string alias;   // the name the grouping reads the rows by, quoted
    std::string key;     // the first group key: a column of the rows, quoted
    bool keyText = false;
    // The grouping without its FROM: "SELECT ...", its WHERE ("" without)
    // and its " GROUP BY ... [HAVING ...]".
    std::string groupSelect, groupWhere, groupTail;
};

// A derived table of one grouped SELECT that reaches nothing outside
// itself: its rows depend only on the tables it reads, so a session may keep
// them between statements (kept_results.h).
struct KeptDerived {
    std::string sql;                // its SELECT, as `sql` holds it between parentheses
    std::vector<int> params;        // the literal parameters ?N it reads
    std::vector<std::string> keys;  // index terms: its first group key column
    std::optional<KeptRows> rows;
    // The first group key column, quoted, when it is a text: its kept rows
    // also get an index of tsql_keyhash(<column>).
    std::string textKey;
    // A join on that column's equality with a text column of a table before
    // it: "(<sql>) AS <alias> ON <on>" in the statement, where <probe> is
    // that column. Kept rows are then looked up by the hash of <probe>.
    struct Lookup {
        std::string alias, on, probe;
    };
    std::optional<Lookup> lookup;
};

struct Translation {
    // SQLite statements to run in order; several run inside one savepoint.
    std::vector<std::string> sql;
    // Result columns when the statement returns rows (the last SQL statement).
    bool returnsRows = false;
    std::vector<Column> columns;
    // Statement writes the catalog (DDL): runs with the engine's own rights
    // and reloads the catalog afterwards.
    bool schemaChange = false;
    // Writes engine-kept tables (catalog, identity counters): runs with the
    // engine's own rights.
    bool trusted = false;
    // Depends on something besides the text and the catalog (the database
    // list of the instance): translated anew every time.
    bool cacheable = true;
    // Names of the SQLite parameters, in the order they were met.
    std::vector<std::string> params;
    std::vector<LiteralSlot> literals;
    // Every literal of the statement is a parameter whose value changes
    // nothing else: any text of the same shape can run this translation.
    bool reusable = false;
    // The searches that `sql` makes through substring indexes, and the same
    // statements reading their tables instead: which of the two runs is
    // decided when it runs, by the rows the indexes give (SearchIndexPays).
    std::vector<SearchProbe> searchProbes;
    std::vector<std::string> sqlWithoutIndexes;
    // Writes a table with a substring index: the connection's triggers
    // note the rows it changes.
    bool notesSearchIndex = false;
    // Grouped derived tables of a SELECT, inner ones first.
    std::vector<KeptDerived> keptDerived;
    // A SELECT ordered by its own output columns alone: a reader that
    // orders rows by key may take them unsorted (`sql` less the clause).
    std::optional<RowOrder> rowOrder;
};

struct TranslateContext {
    const Catalog* catalog = nullptr;
    std::string databaseName;
    std::function<std::vector<std::string>()> databaseList;
    // Types of the named parameters the caller supplies (by name, lower case).
    std::function<const Value*(const std::string&)> paramValue;
    // Literals become parameters (off when the text has named parameters).
    bool parameterizeLiterals = true;
    // Searches by substring go through the columns' indexes.
    bool searchIndexes = true;
};

// Data statements and DDL. Throws Error with SQL Server's wording.
Translation Translate(const ast::Statement& st, const TranslateContext& ctx);
// The condition of an IF as a query returning one row with 1 or 0.
Translation TranslateCondition(const ast::Expr& cond, const TranslateContext& ctx);

// The numbers of the parameters ?N of a SQLite text, in order; false when
// it has named parameters (":name"), whose values come with the call.
bool NumberedParameters(std::string_view sql, std::vector<int>& numbers);

// The SQLite literal of a text.
std::string Quote(std::string_view text);

// The value of a slot for the literal token of another text of the same
// shape; throws Error as the statement would.
Value SlotValue(const LiteralSlot& slot, const Token& literal);
std::string QuoteIdent(std::string_view name);

}  // namespace tsql
