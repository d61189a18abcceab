// CREATE/ALTER/DROP TABLE and CREATE/DROP INDEX: the SQLite DDL and the rows
// of the catalog tables that describe the objects.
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

// Translates table and index DDL into a list of SQLite statements to be run in order: the DDL
// itself and, for tables, the statements that keep sysobjects and syscolumns in step. Nothing is
// executed here. What the binder's catalog can answer fails at once, while questions for the
// database become tsql_require selects queued ahead of the statement they guard. Rows refer to
// each other through subqueries by name, evaluated when the statement runs, so order matters: a
// table's row is inserted before those of its columns and constraints, and deleted after them.
void Binder::CheckNewName(const std::string& name) {
    // "tsql_" names the engine's own tables (the substring indexes).
    const std::string lower = LowerAscii(name);
    // rfind at position 0 can match only at the start, so this is a prefix test on the lower-cased
    // name: "SQLite_x" is refused and "my_sqlite_x" passes. SQLite reserves its own prefix and
    // would refuse such a table itself.
    if (name.empty() || lower.rfind("sqlite_", 0) == 0 || lower.rfind("tsql_", 0) == 0)
        Fail("The name '" + name + "' is not permitted.", 50000);
}

// Gives the text of a subquery, not an answer: CheckConstraintName wraps it in NOT EXISTS, so the
// test is made when the statements run.
std::string Binder::ObjectExists(const std::string& name) {
    return "SELECT 1 FROM sysobjects WHERE name=" + Quote(name);
}

// The default of a column, checked by binding it once.
void Binder::CheckDefault(const ColumnDef& d, const SqlType& t, const std::string& table) {
    if (!d.defaultExpr) return;
    // Assign reads only the name and type of its target, so a half-filled ColumnInfo is enough.
    // The empty scope leaves a default no columns to refer to. The bound result is dropped: the
    // call is made for its failures, such as a type clash.
    ColumnInfo ci;
    ci.name = d.name;
    ci.type = t;
    Scope empty;
    Assign(Bind(*d.defaultExpr, empty), ci, table);
}

// Builds one column of CREATE TABLE. A default in d is not written as a DEFAULT clause, because
// Insert adds the value itself from the catalog's text.
std::string Binder::ColumnSql(const ColumnDef& d, const SqlType& t, bool isRowid, bool notNull) {
    std::string s = QuoteIdent(d.name) + " " + StorageOf(t);
    // A rowid column needs neither NOT NULL nor a collation, since SQLite fills in the number
    // itself. AUTOINCREMENT keeps the highest number used in sqlite_sequence, so numbers of
    // deleted rows are not handed out again.
    if (isRowid) return s + " PRIMARY KEY AUTOINCREMENT";
    if (notNull) s += " NOT NULL";
    // With the collation on the column, UNIQUE constraints and indexes over it compare texts the
    // same way.
    if (t.IsText()) s += kCollate;
    return s;
}

// Writes the sysobjects row of a table ('U'), default ('D'), key ('K') or unique constraint
// ('UQ'). The id is the highest one plus one at the time the statement runs: 1 in an empty table,
// 8 after 7. Several inserts of one translation can so follow each other without knowing their
// ids.
std::string Binder::InsertObject(const std::string& name, const std::string& type, const std::string& parentName,
                                 const std::string& info) {
    // A table has parent 0. Any other object finds its table through the 'U' row, and if that row
    // were not there yet the subquery would give NULL and tie the object to no table.
    std::string parent =
        parentName.empty() ? "0" : "(SELECT id FROM sysobjects WHERE name=" + Quote(parentName) + " AND type='U')";
    std::string xtype = type == "K" ? "PK" : type;
    return "INSERT INTO sysobjects(id,name,xtype,type,parent_obj,crdate,info) VALUES((SELECT ifnull(max(id),0)+1 FROM "
           "sysobjects)," +
           Quote(name) + "," + Quote(xtype) + "," + Quote(type) + "," + parent + ",tsql_getdate()," +
           (info.empty() ? "NULL" : Quote(info)) + ")";
}

// Numbers the column one past the highest colid of its table, starting at 1, so the order of the
// calls is the order of the columns. A gap left by dropping a column in the middle stays.
std::string Binder::InsertColumn(const std::string& table, const ColumnDef& d, const SqlType& t, bool nullable) {
    std::string tid = "(SELECT id FROM sysobjects WHERE name=" + Quote(table) + " AND type='U')";
    // cdefault points to the 'D' row of a named default, which has to be inserted before this row.
    // An unnamed default gets 0 here, yet its text still goes into defaulttext.
    std::string cdef = d.defaultName.empty() || !d.defaultExpr
                           ? "0"
                           : "(SELECT id FROM sysobjects WHERE name=" + Quote(d.defaultName) + " AND type='D')";
    return "INSERT INTO "
           "syscolumns(id,colid,name,xtype,typename,length,xprec,xscale,isnullable,colstat,cdefault,defaulttext) "
           "VALUES(" +
           tid + ",(SELECT ifnull(max(colid),0)+1 FROM syscolumns WHERE id=" + tid + ")," + Quote(d.name) + "," +
           Num(XType(t.id)) + "," + Quote(TypeWord(t)) + "," + Num(t.size) + "," + Num(t.precision) + "," +
           Num(t.scale) + "," + (nullable ? "1" : "0") + "," + (d.identity ? "1" : "0") + "," + cdef + "," +
           (d.defaultExpr ? Quote(d.defaultText) : "NULL") + ")";
}

// Checks that each key column exists, either in the new definitions or in the existing table, and
// joins the names as written, such as "a,b". That text is meant for the info column of sysobjects;
// the names are unquoted, so callers build their own list for SQL, and some call this for the
// check alone. An empty list gives an empty string.
std::string Binder::KeyList(const std::vector<std::string>& cols, const std::vector<ColumnDef>& defs,
                            const TableInfo* existing) {
    std::string s;
    for (size_t i = 0; i < cols.size(); ++i) {
        bool known = false;
        for (const auto& d : defs)
            if (EqualNoCase(d.name, cols[i])) known = true;
        if (existing && existing->Find(cols[i])) known = true;
        if (!known) Fail("Column name '" + cols[i] + "' does not exist in the target table or view.", 1911);
        s += (i ? "," : "") + cols[i];
    }
    return s;
}

// Works in two passes: the first collects the keys declared on columns and in table constraints,
// the second writes the columns. The whole key must be known first, because a PRIMARY KEY(a,b) at
// the end of the statement makes a and b NOT NULL.
Translation Binder::CreateTable(const Statement& st) {
    const std::string& name = st.table.back();
    CheckNewName(name);
    if (ctx_.catalog->Find(name)) Fail("There is already an object named '" + name + "' in the database.", 2714);
    result.schemaChange = true;
    std::vector<ColumnDef> const& defs = st.columnDefs;
    if (defs.empty()) Fail("A table must have at least one column.", 50000);
    std::string pkName, pkCols;
    std::vector<std::string> pkList;
    std::vector<std::pair<std::string, std::vector<std::string>>> uniques;
    int identities = 0;
    for (const auto& d : defs) {
        if (!d.defaultName.empty()) CheckNewName(d.defaultName);
        if (!d.constraintName.empty()) CheckNewName(d.constraintName);
        if (d.identity) ++identities;
        if (d.primaryKey) {
            // A filled pkList means a key was already declared. The table constraints below share
            // the list, so one key on a column and another in a constraint are refused too.
            if (!pkList.empty()) Fail("Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.", 8110);
            pkList = {d.name};
            pkName = d.constraintName;
        }
        if (d.unique) uniques.push_back({d.constraintName, {d.name}});
    }
    if (identities > 1)
        Fail("Multiple identity columns specified for table '" + name +
                 "'. Only one identity column per table is allowed.",
             2744);
    std::vector<std::pair<std::string, std::string>> defaultsFor;  // column, constraint
    for (const auto& c : st.constraints) {
        if (!c.name.empty()) CheckNewName(c.name);
        if (c.kind == "primary") {
            if (!pkList.empty()) Fail("Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.", 8110);
            pkList = c.columns;
            pkName = c.name;
        } else if (c.kind == "unique") {
            uniques.push_back({c.name, c.columns});
        } else {
            // The kind left over is a default given FOR a column, which AlterTable accepts and
            // this method does not.
            Fail("Incorrect syntax near 'FOR'.", 102);
        }
    }
    // An unnamed key is named after its table, PK_Orders for Orders, because its catalog row needs
    // a name.
    if (!pkList.empty() && pkName.empty()) pkName = "PK_" + name;
    pkCols = KeyList(pkList, defs, nullptr);
    std::string sql = "CREATE TABLE " + QuoteIdent(name) + "(";
    std::vector<std::string> catalogSql;
    catalogSql.push_back(InsertObject(name, "U", "", ""));
    // Names are kept lower-cased, so ID and id clash. The size also tells the first column from
    // the later ones when commas are placed.
    std::set<std::string> seen;
    const ColumnDef* identity = nullptr;
    for (const auto& d : defs) {
        if (!seen.insert(LowerAscii(d.name)).second)
            Fail("Column names in each table must be unique. Column name '" + d.name + "' in table '" + name +
                     "' is specified more than once.",
                 2705);
        SqlType t = TypeFromName(d.type);
        if (d.identity) {
            // The column becomes SQLite's rowid, a 64-bit integer, so only whole-number types
            // pass: decimal(18,0) does, decimal(18,2) does not.
            if (!IsIntFamily(t.id) && !(t.IsExact() && t.scale == 0))
                Fail("Identity column '" + d.name +
                         "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of "
                         "0, and constrained to be nonnullable.",
                     2749);
            // SQLite's own counter goes up by one and has no setting for another step.
            if (d.increment != 1)
                Fail("An identity increment other than 1 is not supported by this database engine.", 50000);
            identity = &d;
        }
        CheckDefault(d, t, name);
        bool inKey = false;
        for (const auto& k : pkList)
            if (EqualNoCase(k, d.name)) inKey = true;
        // The same flag, reversed, goes to InsertColumn as isnullable, so the catalog and the
        // SQLite table agree about key and identity columns that were declared without NOT NULL.
        bool notNull = d.notNull || inKey || d.identity;
        if (seen.size() > 1) sql += ",";
        sql += ColumnSql(d, t, d.identity, notNull);
        if (d.defaultExpr && !d.defaultName.empty())
            catalogSql.push_back(InsertObject(d.defaultName, "D", name, d.name));
        catalogSql.push_back(InsertColumn(name, d, t, !notNull));
    }
    // The identity column is the rowid; a key that holds it is unique
    // already, any other key becomes a unique constraint.
    bool keyHoldsIdentity = false;
    for (const auto& k : pkList)
        if (identity && EqualNoCase(k, identity->name)) keyHoldsIdentity = true;
    // The key columns were made NOT NULL in the loop above, so UNIQUE gives what a primary key
    // promises. For a key (id, region) with id as the identity, nothing is added.
    if (!pkList.empty() && !keyHoldsIdentity) {
        sql += ",CONSTRAINT " + QuoteIdent(pkName) + " UNIQUE(";
        for (size_t i = 0; i < pkList.size(); ++i) sql += (i ? "," : "") + QuoteIdent(pkList[i]);
        sql += ")";
    }
    for (const auto& [un, cols] : uniques) {
        KeyList(cols, defs, nullptr);
        sql += ",UNIQUE(";
        for (size_t i = 0; i < cols.size(); ++i) sql += (i ? "," : "") + QuoteIdent(cols[i]);
        sql += ")";
    }
    sql += ")";
    // Written even when the identity made the constraint needless, so that the catalog still
    // records the key and its columns.
    if (!pkList.empty()) catalogSql.push_back(InsertObject(pkName, "K", name, pkCols));
    for (const auto& [un, cols] : uniques)
        if (!un.empty()) catalogSql.push_back(InsertObject(un, "UQ", name, KeyList(cols, defs, nullptr)));
    result.sql.push_back(sql);
    for (auto& c : catalogSql) result.sql.push_back(c);
    // SQLite hands out the stored number plus one: seed 100 stores 99 and the first row gets 100.
    // The row can be inserted only after CREATE TABLE, because sqlite_sequence comes into being
    // with the first AUTOINCREMENT table.
    if (identity && identity->seed != 1)
        result.sql.push_back("INSERT INTO sqlite_sequence(name,seq) VALUES(" + Quote(name) + "," +
                             Num(identity->seed - 1) + ")");
    // A plain return would copy the member; the move hands its statements to the caller and leaves
    // result moved from.
    return std::move(result);
}

// Emits new columns, new constraints, dropped columns and dropped constraints, in that order.
// Existing columns are looked up in t, the table as it was before the statement, so a constraint
// cannot name a column added beside it.
Translation Binder::AlterTable(const Statement& st) {
    const TableInfo& t = WritableTable(st.table);
    result.schemaChange = true;
    std::string tid = "(SELECT id FROM sysobjects WHERE name=" + Quote(t.name) + " AND type='U')";
    for (const auto& d : st.columnDefs) {
        if (!d.defaultName.empty()) CheckNewName(d.defaultName);
        if (t.Find(d.name))
            Fail("Column names in each table must be unique. Column name '" + d.name + "' in table '" + t.name +
                     "' is specified more than once.",
                 2705);
        SqlType ty = TypeFromName(d.type);
        if (d.identity)
            Fail("Adding an identity column to an existing table is not supported by this database engine.", 50000);
        // SQLite's ADD COLUMN accepts neither PRIMARY KEY nor UNIQUE.
        if (d.primaryKey || d.unique)
            Fail("Adding a keyed column to an existing table is not supported by this database engine.", 50000);
        CheckDefault(d, ty, t.name);
        std::string sql =
            "ALTER TABLE " + QuoteIdent(t.name) + " ADD COLUMN " + QuoteIdent(d.name) + " " + StorageOf(ty);
        if (d.notNull) {
            // Existing rows take the default, as SQL Server fills a new
            // non-nullable column.
            if (!d.defaultExpr)
                Fail(
                    "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition "
                    "specified, or the column being added is an identity or timestamp column.",
                    4901);
            // Bound a second time because CheckDefault keeps nothing, and here the converted value
            // itself is needed.
            ColumnInfo ci;
            ci.name = d.name;
            ci.type = ty;
            Scope empty;
            BExpr v = Assign(Bind(*d.defaultExpr, empty), ci, t.name);
            if (!v.isConst)
                Fail(
                    "Adding a non-nullable column whose default is not a constant is not supported by this database "
                    "engine.",
                    50000);
            // The value is written out instead of v.sql, which can be a numbered parameter that a
            // column definition cannot hold. SQLite demands a default for an added NOT NULL
            // column. A nullable one gets none, so old rows read NULL from it.
            sql += " NOT NULL DEFAULT " + LiteralSql(v.value);
        }
        if (ty.IsText()) sql += kCollate;
        result.sql.push_back(sql);
        if (d.defaultExpr && !d.defaultName.empty())
            result.sql.push_back(InsertObject(d.defaultName, "D", t.name, d.name));
        result.sql.push_back(InsertColumn(t.name, d, ty, !d.notNull));
    }
    for (const auto& c : st.constraints) {
        if (!c.name.empty()) CheckConstraintName(c.name);
        if (c.kind == "default") {
            const ColumnInfo* col = t.Find(c.forColumn);
            if (!col) Fail("Invalid column name '" + c.forColumn + "'.", 207);
            if (!col->defaultText.empty())
                Fail(
                    "Column already has a DEFAULT bound to it. Could not create constraint or index. See previous "
                    "errors.",
                    1781);
            // CheckDefault needs just the name and the expression. A default added later changes
            // only the catalog: the SQLite column and the existing rows stay as they are.
            ColumnDef d;
            d.name = col->name;
            d.defaultExpr = ParseExpression(c.defaultText);
            CheckDefault(d, col->type, t.name);
            std::string name = c.name.empty() ? "DF_" + t.name + "_" + col->name : c.name;
            // Inserted before the UPDATE, which looks up the new row's id. Without a given name,
            // column Qty of Orders gets DF_Orders_Qty.
            result.sql.push_back(InsertObject(name, "D", t.name, col->name));
            result.sql.push_back("UPDATE syscolumns SET defaulttext=" + Quote(c.defaultText) +
                                 ",cdefault=(SELECT id FROM sysobjects WHERE name=" + Quote(name) +
                                 " AND type='D') WHERE id=" + tid + " AND name=" + Quote(col->name));
        } else {
            if (c.kind == "primary" && !t.keyName.empty())
                Fail("Table '" + t.name + "' already has a primary key defined on it.", 1779);
            std::string name = c.name.empty() ? (c.kind == "primary" ? "PK_" : "UQ_") + t.name : c.name;
            std::string cols = KeyList(c.columns, {}, &t);
            // SQLite cannot add a constraint to an existing table, so both kinds become a unique
            // index. SQLite's index names are shared by the whole database, SQL Server's only
            // within a table, hence the table name in front: UQ_a on Orders is "Orders.UQ_a".
            // CreateIndex, DropIndex and the dropping of constraints build the same name, so the
            // pattern must change in all of them together.
            std::string idx =
                "CREATE UNIQUE INDEX " + QuoteIdent(t.name + "." + name) + " ON " + QuoteIdent(t.name) + "(";
            for (size_t i = 0; i < c.columns.size(); ++i) idx += (i ? "," : "") + QuoteIdent(c.columns[i]);
            result.sql.push_back(idx + ")");
            result.sql.push_back(InsertObject(name, c.kind == "primary" ? "K" : "UQ", t.name, cols));
        }
    }
    for (const auto& name : st.dropColumns) {
        const ColumnInfo* col = t.Find(name);
        if (!col)
            Fail("ALTER TABLE DROP COLUMN failed because column '" + name + "' does not exist in table '" + t.name +
                     "'.",
                 4924);
        // A named default blocks the drop until its constraint is dropped, as the key does below.
        // An unnamed one has no object of its own and goes with the column's row.
        if (!col->defaultName.empty())
            Fail("The object '" + col->defaultName + "' is dependent on column '" + col->name + "'.", 5074);
        for (const auto& k : t.keyColumns)
            if (EqualNoCase(k, col->name))
                Fail("The object '" + t.keyName + "' is dependent on column '" + col->name + "'.", 5074);
        result.sql.push_back("ALTER TABLE " + QuoteIdent(t.name) + " DROP COLUMN " + QuoteIdent(col->name));
        result.sql.push_back("DELETE FROM syscolumns WHERE id=" + tid + " AND name=" + Quote(col->name));
    }
    for (const auto& name : st.dropConstraints) {
        // parent_obj is part of the test, so a constraint of the same name on another table does
        // not count.
        result.sql.push_back("SELECT tsql_require((SELECT count(*) FROM sysobjects WHERE name=" + Quote(name) +
                             " AND parent_obj=" + tid + "), " + Quote("'" + name + "' is not a constraint.") + ")");
        // Clears the column while the 'D' row still exists, since its id is found through that
        // row. For other kinds of constraint the subquery gives NULL and no column matches.
        result.sql.push_back(
            "UPDATE syscolumns SET defaulttext=NULL, cdefault=0 WHERE cdefault=(SELECT id FROM sysobjects WHERE name=" +
            Quote(name) + " AND type='D' AND parent_obj=" + tid + ")");
        bool isKey = EqualNoCase(name, t.keyName);
        // IF EXISTS is needed because a default has no index.
        if (!isKey)
            result.sql.push_back("DROP INDEX IF EXISTS " + QuoteIdent(t.name + "." + name));
        else
            Fail("Dropping the primary key of a table is not supported by this database engine.", 50000);
        result.sql.push_back("DELETE FROM sysobjects WHERE name=" + Quote(name) + " AND parent_obj=" + tid);
    }
    return std::move(result);
}

// Queues its test as a statement, so it has to be called before the DDL it guards is pushed.
void Binder::CheckConstraintName(const std::string& name) {
    CheckNewName(name);
    result.sql.push_back("SELECT tsql_require(NOT EXISTS(" + ObjectExists(name) + ")," +
                         Quote("There is already an object named '" + name + "' in the database.") + ")");
}

Translation Binder::CreateIndex(const Statement& st) {
    CheckNewName(st.indexName);
    const TableInfo& t = WritableTable(st.table);
    result.schemaChange = true;
    // Fails on an unknown column, which is why the result of Find can be used below without a null
    // test.
    KeyList(st.columns, {}, &t);
    std::string sql = std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " +
                      QuoteIdent(t.name + "." + st.indexName) + " ON " + QuoteIdent(t.name) + "(";
    for (size_t i = 0; i < st.columns.size(); ++i) sql += (i ? "," : "") + QuoteIdent(t.Find(st.columns[i])->name);
    result.sql.push_back(sql + ")");
    return std::move(result);
}

Translation Binder::DropTable(const Statement& st) {
    result.schemaChange = true;
    for (const auto& n : st.names) {
        const TableInfo* t = ctx_.catalog->Find(n.back());
        if (!t || t->system)
            Fail("Cannot drop the table '" + Dotted(n) + "', because it does not exist or you do not have permission.",
                 3701);
        std::string tid = "(SELECT id FROM sysobjects WHERE name=" + Quote(t->name) + " AND type='U')";
        result.sql.push_back("DROP TABLE " + QuoteIdent(t->name));
        // Each of these statements finds the id anew through the 'U' row, so that row goes last.
        // Deleted earlier, it would leave the columns and constraints behind with no table.
        result.sql.push_back("DELETE FROM syscolumns WHERE id=" + tid);
        result.sql.push_back("DELETE FROM sysobjects WHERE parent_obj=" + tid);
        result.sql.push_back("DELETE FROM sysobjects WHERE id=" + tid);
        // In a database without AUTOINCREMENT tables sqlite_sequence does not exist and this
        // DELETE would fail, hence the condition.
        if (t->IdentityIndex() >= 0) result.sql.push_back("DELETE FROM sqlite_sequence WHERE name=" + Quote(t->name));
    }
    return std::move(result);
}

Translation Binder::DropIndex(const Statement& st) {
    result.schemaChange = true;
    for (const auto& n : st.names) {
        // Only the last two parts count: in dbo.Orders.IX_a the table is Orders and the index
        // IX_a.
        if (n.size() < 2) Fail("An index name must be given with its table: DROP INDEX table.index.", 159);
        const TableInfo& t = WritableTable({n[n.size() - 2]});
        std::string idx = t.name + "." + n.back();
        // Asked before the drop, so that a missing index is reported in SQL Server's words and not
        // in SQLite's.
        result.sql.push_back(
            "SELECT tsql_require((SELECT count(*) FROM sqlite_master WHERE type='index' AND name=" + Quote(idx) + ")," +
            Quote("Cannot drop the index '" + t.name + "." + n.back() +
                  "', because it does not exist or you do not have permission.") +
            ")");
        result.sql.push_back("DROP INDEX " + QuoteIdent(idx));
    }
    return std::move(result);
}

}  // namespace tsql::bind
