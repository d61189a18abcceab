#pragma once
// The substring index of the columns users search with "like '%x%'".
//
// Each indexed column has a contentless FTS5 table of trigrams,
// "tsql_search_<table id>_<column id>", that holds collation::SearchKey of
// the column's value under the row's rowid, and one of the pairs of
// characters of that key ("..._pairs") for patterns with only two literal
// characters in a row; the registry table "tsql_search" lists them. Neither is in sysobjects, so no client sees them, and names
// starting with "tsql_" are refused to clients.
//
// The index follows its table through the registry's companion
// "tsql_search_pending": every connection has TEMP triggers (the file itself
// holds none, and the file's triggers stay disabled) that note each changed
// row there, inside the statement, so a failed statement or a rolled back
// transaction takes its notes with it. Searches take the noted rows as
// candidates; FlushSearchPending moves them into the FTS table, in one
// write at the end of a transaction rather than one per statement.
//
// The index only narrows a search: LIKE still decides every candidate row.
#include "platform/tsql/engine.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tsql {

struct ConnectionState;

// Registers tsql_search_key(text), the key an index holds for a text.
void RegisterSearchFunctions(sqlite3* db);

// Recreates this connection's triggers for the indexes that the registry
// lists (none when the file has no registry). `state`, when given, is
// trusted while the triggers are made. Throws Error.
void InstallSearchTriggers(sqlite3* db, ConnectionState* state);
// Drops this connection's triggers: schema changes then meet no trigger
// that names a column they drop.
void DropSearchTriggers(sqlite3* db);

// Brings the indexes of the file in line with `columns`: a listed text
// column of an existing table that has no index gets one, filled from its
// rows; an index of a column no longer listed or gone, or of an older
// format, is dropped. Runs inside the caller's transaction with the
// engine's own rights. Throws Error.
void SyncSearchIndexes(sqlite3* db, const std::vector<SearchColumn>& columns);

// Moves the noted rows into their indexes, all or nothing, inside the
// caller's transaction (or as a transaction of its own). Throws Error; the
// notes then stay, and searches stay exact.
void FlushSearchPending(sqlite3* db);
// Whether rows wait to go into their indexes (a read, no transaction).
bool HasSearchPending(sqlite3* db);

// A search that a statement makes through an index: the index (the name
// its rows are noted under), the FTS5 table of pieces it reads (of three
// characters, or pairs when the pattern holds no three literal characters
// in a row), the table whose rows it finds, its FTS5 query, and the query
// of its first and last pieces alone, which finds the same rows and some
// more but reads fewer posting lists.
struct SearchProbe {
    std::string index, pieces, table, query, ends;
    bool pairs = false;
    // Names the index of the searched column.
    void Name(const std::string& indexName);
};

// The rows of an index's table that a search must look at: those the index
// finds and those noted since it last took rows in.
std::string SearchRowsSql(const SearchProbe& probe);

// The probe of a search with `likePattern` (no ESCAPE), index and table
// not yet filled in; nullopt when the index cannot narrow the search (fewer
// than two literal characters in a row, or a [...] class). Every value
// LIKE the pattern matches satisfies its query.
std::optional<SearchProbe> SearchQuery(std::string_view likePattern);

// Whether the indexes serve the searches of a statement better than reads
// of whole tables: each row an index gives costs a lookup of the row, which
// costs about as much as reading ten rows in order, so an index pays while
// it gives fewer rows than a tenth of its table's; no more rows than that
// are counted, and the whole query only when its ends alone give too many.
// `prepare` gives a statement ready to bind, kept by the caller. Throws
// Error.
using PrepareFn = std::function<sqlite3_stmt*(const std::string& sql)>;
bool SearchIndexPays(const std::vector<SearchProbe>& probes, const PrepareFn& prepare);

}  // namespace tsql
