// Names: tables of the catalog (and master..sysdatabases), their columns in
// the scopes of a statement.
#include "platform/tsql/binder.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/convert.h"
#include "platform/tsql/datetime.h"
#include "platform/tsql/decimal.h"
#include "platform/tsql/parser.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace tsql::bind {

// Reads the parts from the end: the last is the object, the third from last the database, and the
// one between them is ignored. So {"master", "", "sysdatabases"} gives db "master". An empty db
// means the current catalog.
const TableInfo& Binder::ResolveTable(const std::vector<std::string>& parts, bool* isSysDatabases) {
    std::string db, name = parts.back();
    if (parts.size() >= 3) db = parts[parts.size() - 3];
    if (!db.empty() && !EqualNoCase(db, ctx_.databaseName) && !EqualNoCase(db, "master"))
        Fail("Database '" + db + "' does not exist. Make sure that the name is entered correctly.", 911);
    // Only a caller that passes the flag gets this case; with null the name goes to the catalog
    // lookup below. The flag is never set to false here, so the caller must initialise it.
    if (EqualNoCase(db, "master") && EqualNoCase(name, "sysdatabases") && isSysDatabases) {
        *isSysDatabases = true;
        // An empty placeholder, static so that the returned reference stays valid. Callers test
        // the flag before using it.
        static TableInfo none;
        return none;
    }
    const TableInfo* t = ctx_.catalog->Find(name);
    // Under master only system tables are visible, so a user table that the catalog does find
    // still gives error 208.
    if (!t || (EqualNoCase(db, "master") && !t->system)) Fail("Invalid object name '" + Dotted(parts) + "'.", 208);
    return *t;
}

// Empty parts keep their dots: {"master", "", "t"} becomes "master..t".
std::string Binder::Dotted(const std::vector<std::string>& parts) {
    std::string r;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) r += ".";
        r += parts[i];
    }
    return r;
}

Source Binder::TableSource(const TableInfo& t, const std::string& alias) {
    Source s;
    s.alias = alias.empty() ? t.name : alias;
    s.sqlAlias = QuoteIdent(s.alias);
    s.tableName = t.name;
    // The source keeps pointers to t and to elements of t.columns, so the table must outlive it
    // and its column list must not change meanwhile.
    s.table = &t;
    for (const auto& c : t.columns) {
        SourceCol sc;
        sc.name = c.name;
        sc.type = c.type;
        sc.nullable = c.nullable;
        sc.identity = c.identity;
        sc.info = &c;
        sc.baseTable = t.name;
        sc.sqlName = QuoteIdent(c.name);
        sc.stored = &c;
        // Goes through the alias, so two uses of one table in a statement keep separate rowids.
        sc.rowidSql = s.sqlAlias + ".rowid";
        s.cols.push_back(sc);
    }
    return s;
}

// Builds the rows as a UNION ALL of constant SELECTs. Master comes first with dbid 1 and the
// others count up from 2 in list order.
Source Binder::SysDatabasesSource(const std::string& alias) {
    Source s;
    s.alias = alias.empty() ? "sysdatabases" : alias;
    s.sqlAlias = QuoteIdent(s.alias);
    std::vector<std::string> names = {"master"};
    if (ctx_.databaseList) {
        for (auto& n : ctx_.databaseList())
            if (!EqualNoCase(n, "master")) names.push_back(n);
    } else {
        names.push_back(ctx_.databaseName);
    }
    // The database names are written into the SQL as literals, so a cached statement would keep
    // showing an old list.
    result.cacheable = false;
    std::string sql = "(";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) sql += " UNION ALL ";
        sql +=
            "SELECT " + Quote(names[i]) + " COLLATE TSQL AS name," + Num(static_cast<std::int64_t>(i + 1)) + " AS dbid";
    }
    sql += ")";
    // Handed over through a member, which the next call overwrites.
    fromOverride_ = sql;
    s.cols.push_back({"name", T(TypeId::VarChar, 128), false, false, nullptr, "", "\"name\""});
    s.cols.push_back({"dbid", T(TypeId::SmallInt), false, false, nullptr, "", "\"dbid\""});
    return s;
}

// Finds a column by its (possibly qualified) name in the scopes.
BExpr Binder::ResolveColumn(const std::vector<std::string>& parts, const Scope& scope) {
    FoundColumn f = LookupColumn(parts, scope);
    BExpr e;
    e.sql = f.source->sqlAlias + "." + f.column->sqlName;
    e.type = f.column->type;
    e.nullable = f.column->nullable;
    e.column = f.column->info;
    e.baseTable = f.column->baseTable;
    return e;
}

// A column found in `found` makes every derived table being bound whose
// outer scopes hold `found` depend on the outer row.
void Binder::NoteReach(const Scope* found) {
    // A flag that is set stays set; the walk starts at the bound scope itself and climbs its
    // parents.
    for (auto& [bound, reaches] : derivedBounds_)
        for (const Scope* sc = bound; sc && !reaches; sc = sc->parent)
            if (sc == found) reaches = true;
}

// Searches from the innermost scope outwards and stops at the first one with a match, so an inner
// column hides an outer one of the same name. The returned pointers refer into that scope's
// sources.
Binder::FoundColumn Binder::LookupColumn(const std::vector<std::string>& parts, const Scope& scope) {
    const std::string& col = parts.back();
    std::string qual = parts.size() >= 2 ? parts[parts.size() - 2] : "";
    for (const Scope* sc = &scope; sc; sc = sc->parent) {
        const Source* found = nullptr;
        const SourceCol* foundCol = nullptr;
        int hits = 0;
        for (const auto& src : sc->sources) {
            // A table given another alias can't be reached by its own name: after Orders AS o,
            // o.id matches but Orders.id is skipped.
            if (!qual.empty() && !EqualNoCase(src.alias, qual) &&
                !(src.table && EqualNoCase(src.tableName, qual) && EqualNoCase(src.alias, src.tableName)))
                continue;
            for (const auto& c : src.cols) {
                if (EqualNoCase(c.name, col)) {
                    // Counts sources, not columns, as the break ends each source at its first
                    // match. An unqualified id found in two sources of one scope gives 2 hits and
                    // error 209.
                    if (!found || found != &src) ++hits;
                    found = &src;
                    foundCol = &c;
                    break;
                }
            }
        }
        if (hits > 1) Fail("Ambiguous column name '" + col + "'.", 209);
        if (found) {
            NoteReach(sc);
            return {found, foundCol};
        }
    }
    // Nothing matched, so this picks the error: 4104 if no scope knows the qualifier, otherwise
    // 207 for the column.
    if (!qual.empty()) {
        bool knownQual = false;
        for (const Scope* sc = &scope; sc; sc = sc->parent)
            for (const auto& src : sc->sources)
                if (EqualNoCase(src.alias, qual) || EqualNoCase(src.tableName, qual)) knownQual = true;
        if (!knownQual) Fail("The multi-part identifier \"" + Dotted(parts) + "\" could not be bound.", 4104);
    }
    Fail("Invalid column name '" + col + "'.", 207);
}

}  // namespace tsql::bind
