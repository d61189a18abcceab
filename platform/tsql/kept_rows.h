#pragma once
// The SQL that keeps the rows of a grouping (KeptRows) beside its groups, in
// TEMP tables of the session, and brings both up to date from the rows that
// writes changed.
//
// The rows table holds each joined row the grouping groups, with the row ids
// of the base rows it was joined from (tsql_r0 for the first table, tsql_r1
// for the next, ...). When base rows change, every joined row whose first
// table's row is one of
//   - the changed rows of the first table,
//   - the first table's rows that a changed row of another table was joined
//     to before (the rows table says) or is joined to now (the tables say),
// is made anew; the rows of no other first-table row can differ, because a
// joined row is decided by its base rows and, for a left join's row without
// a partner, by its first table's row (KeptRows allows no filter on the
// other tables then). The groups of every first key value those rows had or
// have are then grouped anew from the rows table.
#include "platform/tsql/translator.h"

#include <set>
#include <string>
#include <vector>

namespace tsql::keptrows {

// The rows table `rows` made from the tables.
std::string MakeRows(const KeptRows& r, const std::string& rows);
// Its indexes: on each row id and on the first group key.
std::vector<std::string> IndexRows(const KeptRows& r, const std::string& rows);
// The groups table `groups` made from the rows table.
std::string MakeGroups(const KeptRows& r, const std::string& rows, const std::string& groups);

// The tables through which a session passes row ids and key values.
std::vector<std::string> WorkTables();
// Empties them.
std::vector<std::string> ClearWork();
// One changed row of position p: bind p, then the row id.
std::string NoteChanged();

// The steps that bring the rows and groups up to date once the changed rows
// of `positions` are noted: each is a statement to run in order, with its
// kind of count (rows or groups, added or taken away).
struct Step {
    std::string sql;
    enum Count { None, RowsAdded, RowsTaken, GroupsAdded, GroupsTaken } count = None;
};
std::vector<Step> Refresh(const KeptRows& r, const std::string& rows, const std::string& groups,
                          const std::string& groupKey, const std::set<std::size_t>& positions);

}  // namespace tsql::keptrows
