/*
 * Builds as text the SQL that makes, indexes and renews a session's kept rows and groups; nothing
 * is run here. MakeRows, IndexRows and MakeGroups give the statements for the first build. A
 * renewal passes its state through two TEMP work tables: NoteChanged files the changed row ids
 * under their table's position, and the steps of Refresh turn these into first-table row ids, then
 * into key values. The work tables must exist before those statements run, and ids or keys left
 * from an earlier renewal would widen the next one, which is what ClearWork is for.
 */
#include "platform/tsql/kept_rows.h"

namespace tsql::keptrows {
namespace {

constexpr const char* kIds = "temp.tsql_kept_ids";
constexpr const char* kKeys = "temp.tsql_kept_keys";
constexpr const char* kCollate = " COLLATE TSQL";

std::string RowidName(std::size_t position) {
    return "tsql_r" + std::to_string(position);
}

// The first table's rows to make anew are noted under position -1.
std::string IdsOf(long position) {
    return std::string("(SELECT id FROM ") + kIds + " WHERE p = " + std::to_string(position) + ")";
}

// The tables joined up to `last`, that one joined inner when `inner`.
std::string Joined(const KeptRows& r, std::size_t last, bool inner) {
    // Each join text goes in directly between two sources, so it must bring its own spaces. Index
    // 0 of the joins and conditions is never read. An inner last join loses nothing for Refresh,
    // whose rowid test would reject a missing partner's NULL anyway.
    std::string sql = r.sources[0];
    for (std::size_t i = 1; i <= last; ++i) {
        sql += inner && i == last ? " JOIN " : r.joins[i];
        sql += r.sources[i];
        if (!r.ons[i].empty()) sql += " ON " + r.ons[i];
    }
    return sql;
}

std::string RowsSelect(const KeptRows& r, const std::string& extra) {
    std::string sql = r.select;
    for (std::size_t i = 0; i < r.aliases.size(); ++i) sql += "," + r.aliases[i] + ".rowid AS " + RowidName(i);
    sql += " FROM " + Joined(r, r.aliases.size() - 1, false);
    std::string where = r.where;
    // The parentheses keep an OR in the grouping's own filter from escaping the added condition.
    if (!extra.empty()) where = where.empty() ? extra : "(" + where + ") AND " + extra;
    if (!where.empty()) sql += " WHERE " + where;
    return sql;
}

std::string Key(const KeptRows& r) {
    return r.key + (r.keyText ? kCollate : "");
}

// Key values noted in the keys table: NULL among them is asked apart, as IN
// never meets it.
std::string KeyNoted(const std::string& key, const std::string& column) {
    // SQLite compares with the collation of IN's left side, so the key carries it while the NULL
    // test takes the plain column.
    return "(" + key + " IN (SELECT k FROM " + kKeys + ") OR (" + column + " IS NULL AND EXISTS (SELECT 1 FROM " +
           kKeys + " WHERE k IS NULL)))";
}

std::string WithoutCollation(const std::string& key) {
    const std::string c = kCollate;
    const bool has = key.size() > c.size() && key.compare(key.size() - c.size(), c.size(), c) == 0;
    return has ? key.substr(0, key.size() - c.size()) : key;
}

std::string GroupsSelect(const KeptRows& r, const std::string& rows, const std::string& extra) {
    std::string sql = r.groupSelect + " FROM temp." + rows + " AS " + r.alias;
    // The extra condition goes before the group tail, so it picks the rows to group and not
    // finished groups.
    std::string where = r.groupWhere;
    if (!extra.empty()) where = where.empty() ? extra : "(" + where + ") AND " + extra;
    if (!where.empty()) sql += " WHERE " + where;
    return sql + r.groupTail;
}

}  // namespace

std::string MakeRows(const KeptRows& r, const std::string& rows) {
    return "CREATE TEMP TABLE " + rows + " AS " + RowsSelect(r, "");
}

std::vector<std::string> IndexRows(const KeptRows& r, const std::string& rows) {
    std::vector<std::string> out;
    // Refresh finds joined rows by any of these row ids. SQLite wants the schema on the index name
    // and the table name bare.
    for (std::size_t i = 0; i < r.aliases.size(); ++i)
        out.push_back("CREATE INDEX temp." + rows + "_" + std::to_string(i) + " ON " + rows + "(" + RowidName(i) +
                      ")");
    out.push_back("CREATE INDEX temp." + rows + "_k ON " + rows + "(" + Key(r) + ")");
    return out;
}

std::string MakeGroups(const KeptRows& r, const std::string& rows, const std::string& groups) {
    return "CREATE TEMP TABLE " + groups + " AS " + GroupsSelect(r, rows, "");
}

std::vector<std::string> WorkTables() {
    // The primary key lets INSERT OR IGNORE drop an id found by several routes. The keys table has
    // none: it may hold NULL, and duplicates do not alter an IN or EXISTS test.
    return {std::string("CREATE TEMP TABLE IF NOT EXISTS tsql_kept_ids(p INTEGER NOT NULL, id INTEGER NOT NULL, "
                        "PRIMARY KEY(p, id)) WITHOUT ROWID"),
            std::string("CREATE TEMP TABLE IF NOT EXISTS tsql_kept_keys(k)")};
}

std::vector<std::string> ClearWork() {
    return {std::string("DELETE FROM ") + kIds, std::string("DELETE FROM ") + kKeys};
}

std::string NoteChanged() {
    return std::string("INSERT OR IGNORE INTO ") + kIds + " VALUES(?1, ?2)";
}

std::vector<Step> Refresh(const KeptRows& r, const std::string& rows, const std::string& groups,
                          const std::string& groupKey, const std::set<std::size_t>& positions) {
    const std::string anchors = std::string("INSERT OR IGNORE INTO ") + kIds + " SELECT -1, ";
    const std::string renew = r.aliases[0] + ".rowid IN " + IdsOf(-1);
    std::vector<Step> out;
    // With row 7 of the first table changed, (0, 7) gives (-1, 7).
    if (positions.count(0)) out.push_back({anchors + "id FROM " + kIds + " WHERE p = 0"});
    for (std::size_t p : positions) {
        if (p == 0) continue;
        // The first table's rows it was joined to, and is joined to now.
        out.push_back({anchors + RowidName(0) + " FROM temp." + rows + " WHERE " + RowidName(p) + " IN " +
                       IdsOf(static_cast<long>(p))});
        // The rows table alone would miss a left join's row that had no partner until now: its
        // kept row id there is NULL.
        out.push_back({anchors + r.aliases[0] + ".rowid FROM " + Joined(r, p, true) + " WHERE " + r.aliases[p] +
                       ".rowid IN " + IdsOf(static_cast<long>(p))});
    }
    // Run twice, before the old rows go and after the new ones come: a row that moves from key A
    // to key B must have both groups made anew.
    const std::string keysOfRenewed = std::string("INSERT INTO ") + kKeys + " SELECT DISTINCT " + r.key + " FROM temp." +
                                      rows + " WHERE " + RowidName(0) + " IN " + IdsOf(-1);
    out.push_back({keysOfRenewed});
    out.push_back({"DELETE FROM temp." + rows + " WHERE " + RowidName(0) + " IN " + IdsOf(-1), Step::RowsTaken});
    // A first-table row that was deleted, or no longer passes the filter, yields nothing here and
    // so stays gone.
    out.push_back({"INSERT INTO temp." + rows + " " + RowsSelect(r, renew), Step::RowsAdded});
    out.push_back({keysOfRenewed});
    // Taking away and adding use the same noted keys, so groups that share a first key value leave
    // and return together, and a key without rows left gets no group back.
    out.push_back({"DELETE FROM temp." + groups + " WHERE " + KeyNoted(groupKey, WithoutCollation(groupKey)),
                   Step::GroupsTaken});
    const std::string rowKey = r.alias + "." + r.key;
    out.push_back({"INSERT INTO temp." + groups + " " +
                       GroupsSelect(r, rows, KeyNoted(rowKey + (r.keyText ? kCollate : ""), rowKey)),
                   Step::GroupsAdded});
    return out;
}

}  // namespace tsql::keptrows
