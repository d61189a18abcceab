// INSERT, UPDATE, DELETE and TRUNCATE, and the conversions and length checks
// of a value written to a column.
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

// Writes INSERT, UPDATE, DELETE and TRUNCATE as SQLite statements. Each method finds its table,
// binds expressions against a scope of visible sources and appends finished SQL to result, which
// is moved out at the end. Assign converts a value to its column's type and guards range and,
// through LengthChecked, length: a constant is checked at once, while an expression gets a
// checking function wrapped around its SQL. The rows of INSERT ... SELECT go another way, with the
// columns handed to RenderSelect as targets. Defaults live as text in the catalog, so Insert
// supplies them for omitted columns.
BExpr Binder::Assign(const BExpr& e, const ColumnInfo& col, const std::string& table) {
    const SqlType& to = col.type;
    // NULL fits any column type and skips the clash test. Whether the column may be null is not
    // asked here: the NOT NULL of the SQLite table decides that when the row is written.
    if (e.type.id == TypeId::Null || (e.isConst && e.value.IsNull())) return Const(Value::Null(), to);
    // The second half lets text and binary values into a binary column even where Comparable says
    // no.
    if (!Comparable(e.type, to) && !(IsBinaryType(to.id) && (e.type.IsText() || IsBinaryType(e.type.id))))
        Fail("Operand type clash: " + TypeWord(e.type) + " is incompatible with " + TypeWord(to), 206);
    // Only the type label changes and the SQL stays as it is. The length limit still applies, so a
    // 36-character id has to face the check of a varchar(20).
    if (to.IsText() && e.type.id == TypeId::UniqueIdentifier) {
        BExpr r = e;
        r.type = to;
        return LengthChecked(r, col, table);
    }
    BExpr r = Convert(e, to);
    // A constant out of range fails now, such as 300 for a tinyint. If its SQL is a numbered
    // parameter, the slot notes the type as well, because the SQL text does not tell which range
    // the parameter has to keep.
    if (r.isConst && IsIntFamily(to.id) && !r.value.IsNull()) {
        CheckIntRange(r.value.integer, to.id);
        if (r.slot >= 0) tl_literals->slots[static_cast<size_t>(r.slot)].rangeCheck = to.id;
    }
    // A value is checked where it is stored, whatever made it: int
    // arithmetic, abs(), a sum or a negation can leave the int range while
    // their type says int, and no column may hold what no read can give
    // back. A column of the same or a narrower type is known to fit.
    const bool storedFits = e.column && IntWidth(e.type.id) > 0 && IntWidth(e.type.id) <= IntWidth(to.id);
    // For example, qty + 1 has type int but is not a plain column, so it is wrapped, while a
    // smallint column written to an int column is not.
    if (!r.isConst && IntWidth(to.id) > 0 && !storedFits) r.sql = RangeCheckedSql(r.sql, to);
    // SQLite arithmetic can carry an infinity on in a real, which this wrapper guards against. A
    // float column passed on unchanged is exempt.
    if (!r.isConst && IsFloat(to.id) && !(e.column && IsFloat(e.type.id))) r.sql = "tsql_ffinite(" + r.sql + ")";
    if (to.IsText() || to.id == TypeId::Binary || to.id == TypeId::VarBinary) return LengthChecked(r, col, table);
    return r;
}

// Expects r already converted to the column's type and applies the column's length limit. Table
// and column names travel along so that the check can name the place.
BExpr Binder::LengthChecked(BExpr r, const ColumnInfo& col, const std::string& table) {
    int n = col.type.size;
    // Zero or less means no limit; varchar(max), for one, has size -1.
    if (n <= 0) return r;
    if (r.isConst && r.value.kind != Value::Kind::Null) {
        bool inChars = col.type.id == TypeId::NVarChar || col.type.id == TypeId::NChar;
        Value fitted = FitLength(r.value, n, inChars, table, col.name);
        // r.sql is only the parameter here, so the fitted value has to go into the slot too, or
        // the unfitted one would be bound. The slot also keeps the limit, its unit and the column
        // it belongs to.
        if (r.slot >= 0) {
            LiteralSlot& slot = tl_literals->slots[static_cast<size_t>(r.slot)];
            slot.lengthLimit = n;
            slot.lengthInChars = inChars;
            slot.table = table;
            slot.column = col.name;
            slot.value = fitted;
            r.value = fitted;
            return r;
        }
        // A changed size means that r.sql still spells the old value, so Const writes it anew and
        // the literal's index is carried over by hand. Otherwise the SQL stands as it is.
        if (fitted.text.size() != r.value.text.size()) {
            BExpr c = Const(fitted, col.type);
            c.literal = r.literal;
            return c;
        }
        return r;
    }
    SqlType src = r.type;
    BExpr out = r;
    bool inChars = col.type.id == TypeId::NVarChar || col.type.id == TypeId::NChar;
    // An expression's length is known only row by row, so the limit goes into the SQL: x written
    // to varchar(10) column c of t becomes tsql_vlen(x,10,'t','c').
    out.sql = std::string(inChars ? "tsql_nvlen(" : "tsql_vlen(") + r.sql + "," + Num(n) + "," + Quote(table) + "," +
              Quote(col.name) + ")";
    return out;
}

const TableInfo& Binder::WritableTable(const std::vector<std::string>& name) {
    const TableInfo& t = ResolveTable(name);
    if (t.system) Fail("Ad hoc updates to system catalogs are not allowed.", 259);
    // One indexed column is enough to set the flag, whichever columns the statement writes.
    for (const auto& c : t.columns)
        if (!c.searchIndex.empty()) result.notesSearchIndex = true;
    return t;
}

// Parses and binds the stored text at each use, with no columns in scope, and sends it through
// Assign, so a default is converted and checked like a written value.
std::string Binder::DefaultSql(const ColumnInfo& c, const std::string& table) {
    auto expr = ParseExpression(c.defaultText);
    Scope empty;
    BExpr e = Bind(*expr, empty);
    return Assign(e, c, table).sql;
}

Translation Binder::Insert(const Statement& st) {
    const TableInfo& t = WritableTable(st.table);
    std::vector<const ColumnInfo*> cols;
    // Without a column list the values belong to the columns in table order with the identity left
    // out: in (id identity, a, b) the first value is for a.
    if (st.columns.empty()) {
        for (const auto& c : t.columns)
            if (!c.identity) cols.push_back(&c);
    } else {
        for (const auto& n : st.columns) {
            const ColumnInfo* c = t.Find(n);
            if (!c) Fail("Invalid column name '" + n + "'.", 207);
            if (c->identity)
                Fail("Cannot insert explicit value for identity column in table '" + t.name +
                         "' when IDENTITY_INSERT is set to OFF.",
                     544);
            // Both pointers lead into t.columns, so a repeated column is caught however its name
            // is spelled.
            for (auto* other : cols)
                if (other == c)
                    Fail("The column name '" + c->name +
                             "' is specified more than once in the SET clause or column list of an INSERT.",
                         264);
            cols.push_back(c);
        }
    }
    // Omitted columns that have a default are named after the given ones. If b defaults to 5,
    // INSERT t(a) VALUES(1) is sent with columns a, b and values 1, 5. An omitted column without a
    // default is left to SQLite.
    std::vector<const ColumnInfo*> defaults;
    for (const auto& c : t.columns) {
        if (c.identity || c.defaultText.empty()) continue;
        if (std::find(cols.begin(), cols.end(), &c) == cols.end()) defaults.push_back(&c);
    }
    std::string head = "INSERT INTO " + QuoteIdent(t.name) + "(";
    bool first = true;
    for (auto* c : cols) {
        head += (first ? "" : ",") + QuoteIdent(c->name);
        first = false;
    }
    for (auto* c : defaults) {
        head += (first ? "" : ",") + QuoteIdent(c->name);
        first = false;
    }
    head += ")";
    std::string defaultValues;
    // Follows the order in which head names these columns. The leading comma lets the text be put
    // behind the given values of each row.
    for (auto* c : defaults) defaultValues += "," + DefaultSql(*c, t.name);
    if (st.defaultValues) {
        if (cols.size() + defaults.size() == 0) {
            result.sql.push_back("INSERT INTO " + QuoteIdent(t.name) + " DEFAULT VALUES");
        } else {
            std::string v;
            for (auto* c : defaults) v += (v.empty() ? "" : ",") + DefaultSql(*c, t.name);
            std::string h = "INSERT INTO " + QuoteIdent(t.name) + "(";
            for (size_t i = 0; i < defaults.size(); ++i) h += (i ? "," : "") + QuoteIdent(defaults[i]->name);
            result.sql.push_back(defaults.empty() ? "INSERT INTO " + QuoteIdent(t.name) + " DEFAULT VALUES"
                                                  : h + ") VALUES(" + v + ")");
        }
        return std::move(result);
    }
    if (!st.values.empty()) {
        std::string sql = head + " VALUES";
        // Nothing is in scope, so a value cannot refer to a column.
        Scope empty;
        for (size_t r = 0; r < st.values.size(); ++r) {
            const auto& row = st.values[r];
            // Tested for each row, since the loop below uses the position in the row as an index
            // into cols.
            if (row.size() > cols.size())
                Fail(
                    "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The "
                    "number of values in the VALUES clause must match the number of columns specified in the INSERT "
                    "statement.",
                    110);
            if (row.size() < cols.size())
                Fail(
                    "There are more columns in the INSERT statement than values specified in the VALUES clause. The "
                    "number of values in the VALUES clause must match the number of columns specified in the INSERT "
                    "statement.",
                    109);
            sql += r ? ",(" : "(";
            for (size_t i = 0; i < row.size(); ++i) {
                BExpr e;
                // The bare word has to be caught before Bind, which would look for a column called
                // default. It stands for the column's default, or NULL if there is none.
                if (row[i]->kind == Expr::Kind::Column && row[i]->parts.size() == 1 &&
                    EqualNoCase(row[i]->parts[0], "default")) {
                    sql += (i ? "," : "") +
                           (cols[i]->defaultText.empty() ? std::string("NULL") : DefaultSql(*cols[i], t.name));
                    continue;
                }
                e = Bind(*row[i], empty);
                sql += (i ? "," : "") + Assign(e, *cols[i], t.name).sql;
            }
            sql += defaultValues + ")";
        }
        result.sql.push_back(sql);
        return std::move(result);
    }
    BoundSelect b = BindSelect(*st.select, nullptr);
    if (b.types.size() != cols.size())
        Fail(b.types.size() > cols.size()
                 ? "The select list for the INSERT statement contains more items than the insert list. The number of "
                   "SELECT values must match the number of INSERT columns."
                 : "The select list for the INSERT statement contains fewer items than the insert list. The number of "
                   "SELECT values must match the number of INSERT columns.",
             121);
    // The targets pair each selected item with its column by position, which the count test above
    // makes possible.
    std::vector<Target> targets;
    for (auto* c : cols) targets.push_back({c->type, c, t.name});
    std::string sel = RenderSelect(b, &targets);
    if (defaults.empty())
        result.sql.push_back(head + " " + sel);
    else
        result.sql.push_back(head + " SELECT *" + defaultValues + " FROM (" + sel + ")");
    return std::move(result);
}

// Finds the FROM source that an UPDATE or DELETE target names.
const Source* Binder::TargetSource(const Scope& scope, const std::string& name) {
    // A source answers to its alias in any case of letters: FROM Orders o is found as o but not as
    // Orders. A null result makes the callers treat the target as a table outside the FROM.
    for (const auto& s : scope.sources)
        if (EqualNoCase(s.alias, name)) return &s;
    for (const auto& s : scope.sources)
        if (s.table && EqualNoCase(s.tableName, name) && EqualNoCase(s.alias, s.tableName)) return &s;
    return nullptr;
}

Translation Binder::Update(const Statement& st) {
    if (st.top) Fail("UPDATE TOP is not supported by this database engine.", 50000);
    Scope scope;
    std::string fromSql;
    const TableInfo* target = nullptr;
    std::string targetRef;
    std::string rowidJoin;
    if (!st.from.empty()) {
        // Tells BindFrom which source is the target, so that its row id is available as "__rid"
        // for the join below. It is cleared right after the call so that it does not affect later
        // binding.
        if (st.table.size() == 1) rowidSource_ = st.table[0];
        BindFrom(st.from, scope, fromSql);
        rowidSource_.clear();
        const Source* src = st.table.size() == 1 ? TargetSource(scope, st.table[0]) : nullptr;
        if (src) {
            if (!src->table) Fail("The target '" + st.table[0] + "' of the UPDATE is not a table.", 4421);
            target = src->table;
            // SQLite treats the updated table as one more table beside the FROM, so without this
            // condition each of its rows would meet each joined row. UPDATE o ... FROM Orders o
            // updates Orders AS "__target" where its rowid equals o."__rid".
            rowidJoin = "\"__target\".rowid=" + src->sqlAlias + ".\"__rid\"";
            targetRef = QuoteIdent(target->name) + " AS \"__target\"";
        } else if (st.table.size() == 1) {
            // The target is not among the sources: bind the FROM again
            // without the row id subquery.
            scope = Scope();
            fromSql.clear();
            BindFrom(st.from, scope, fromSql);
        }
    }
    if (!target) {
        target = &WritableTable(st.table);
        Source s = TableSource(*target, "");
        // The target enters the scope, so SET and WHERE can use its columns, but not fromSql,
        // because SQLite already sees the table being updated.
        scope.sources.insert(scope.sources.begin(), std::move(s));
        targetRef = QuoteIdent(target->name);
    }
    // A target found in the FROM has not passed through WritableTable, so the system test is made
    // here.
    if (target->system) Fail("Ad hoc updates to system catalogs are not allowed.", 259);
    std::string sql = "UPDATE " + targetRef + " SET ";
    std::set<const ColumnInfo*> assigned;
    for (size_t i = 0; i < st.sets.size(); ++i) {
        const auto& [name, expr] = st.sets[i];
        const ColumnInfo* c = target->Find(name.back());
        if (!c) Fail("Invalid column name '" + name.back() + "'.", 207);
        if (c->identity) Fail("Cannot update identity column '" + c->name + "'.", 8102);
        if (!assigned.insert(c).second)
            Fail("The column name '" + c->name +
                     "' is specified more than once in the SET clause or column list of an INSERT. A column cannot be "
                     "assigned more than one value in the same clause.",
                 264);
        BExpr v = Bind(*expr, scope);
        if (expr->kind == Expr::Kind::Column && expr->parts.size() == 1 && EqualNoCase(expr->parts[0], "default"))
            v = Const(Value::Null(), c->type);
        sql += (i ? "," : "") + QuoteIdent(c->name) + "=" + Assign(v, *c, target->name).sql;
    }
    if (!fromSql.empty()) sql += " FROM " + fromSql;
    std::string where = st.where ? Truth(Bind(*st.where, scope)) : "";
    // The row id condition holds in addition to the statement's own WHERE, and stands alone when
    // there is none.
    if (!rowidJoin.empty()) where = where.empty() ? rowidJoin : rowidJoin + " AND " + where;
    if (!where.empty()) sql += " WHERE " + where;
    result.sql.push_back(sql);
    return std::move(result);
}

Translation Binder::Delete(const Statement& st) {
    if (st.top) Fail("DELETE TOP is not supported by this database engine.", 50000);
    if (st.from.empty()) {
        const TableInfo& t = WritableTable(st.table);
        Scope scope;
        scope.sources.push_back(TableSource(t, ""));
        std::string sql = "DELETE FROM " + QuoteIdent(t.name);
        if (st.where) sql += " WHERE " + Truth(Bind(*st.where, scope));
        result.sql.push_back(sql);
        return std::move(result);
    }
    Scope scope;
    std::string fromSql;
    BindFrom(st.from, scope, fromSql);
    const Source* src = st.table.size() == 1 ? TargetSource(scope, st.table[0]) : nullptr;
    if (src) {
        if (!src->table || src->table->system)
            Fail("The target '" + st.table[0] + "' of the DELETE is not a user table.", 4421);
        // SQLite's DELETE takes no joined sources, so the FROM becomes a subquery giving row ids.
        // A row that the join matches three times is listed three times and still deleted once.
        std::string sql = "DELETE FROM " + QuoteIdent(src->table->name) + " WHERE rowid IN (SELECT " + src->sqlAlias +
                          ".rowid FROM " + fromSql;
        if (st.where) sql += " WHERE " + Truth(Bind(*st.where, scope));
        result.sql.push_back(sql + ")");
        return std::move(result);
    }
    const TableInfo& t = WritableTable(st.table);
    Scope outer;
    outer.sources.push_back(TableSource(t, ""));
    // With the target as parent scope, WHERE can tie its columns to the sources: a row is deleted
    // when at least one joined row meets the condition. Without a WHERE, a single joined row is
    // enough to empty the table.
    scope.parent = &outer;
    std::string sql = "DELETE FROM " + QuoteIdent(t.name) + " WHERE EXISTS (SELECT 1 FROM " + fromSql;
    if (st.where) sql += " WHERE " + Truth(Bind(*st.where, scope));
    result.sql.push_back(sql + ")");
    return std::move(result);
}

Translation Binder::Truncate(const Statement& st) {
    const TableInfo& t = WritableTable(st.table);
    // SQLite has no TRUNCATE statement; a DELETE without WHERE empties the table.
    result.sql.push_back("DELETE FROM " + QuoteIdent(t.name));
    if (t.IdentityIndex() >= 0) result.sql.push_back("DELETE FROM sqlite_sequence WHERE name=" + Quote(t.name));
    result.schemaChange = false;
    result.trusted = true;
    return std::move(result);
}

}  // namespace tsql::bind
