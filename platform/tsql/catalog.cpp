/*
 * Maps T-SQL type names to SqlType, creates the tables sysobjects and syscolumns, and reads them
 * back into a Catalog. LoadCatalog starts with the fixed descriptions of the two system tables,
 * adds the user tables and their keys from sysobjects, fills in the columns from syscolumns, and
 * last attaches the search indexes. Each step relies on the one before, because keys and columns
 * find their table by object id and indexes find their column by name. Tables are stored under
 * their lower-case names, so the code that adds or looks up a table has to lower the name first.
 */
#include "platform/tsql/catalog.h"

#include "platform/tsql/collation.h"
#include "platform/tsql/decimal.h"
#include "platform/text/ascii.h"

#include <cctype>
#include <sqlite3.h>

namespace tsql {

// Gives the form in which table names serve as keys of Catalog::tables.
std::string LowerAscii(std::string_view s) {
    return platform::AsciiLower(s);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return platform::AsciiEqualNoCase(a, b);
}

// Returns the first column whose name matches regardless of case, or null. The pointer leads into
// the columns vector and is lost when that vector grows.
const ColumnInfo* TableInfo::Find(std::string_view column) const {
    for (const auto& c : columns)
        if (EqualNoCase(c.name, column)) return &c;
    return nullptr;
}

// Gives a position in columns counted from 0, not the colid, which starts at 1 for the system
// tables; -1 means there is no identity column.
int TableInfo::IdentityIndex() const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].identity) return static_cast<int>(i);
    return -1;
}

// The result points into the map and lives no longer than the catalog, so a caller has to hold on
// to the catalog while using it.
const TableInfo* Catalog::Find(std::string_view table) const {
    auto it = tables.find(LowerAscii(table));
    return it == tables.end() ? nullptr : &it->second;
}

int XType(TypeId id) {
    // There is no default case, so a compiler can warn when a new TypeId lacks its number.
    switch (id) {
        case TypeId::Bit:
            return 104;
        case TypeId::TinyInt:
            return 48;
        case TypeId::SmallInt:
            return 52;
        case TypeId::Int:
            return 56;
        case TypeId::BigInt:
            return 127;
        case TypeId::Decimal:
            return 106;
        case TypeId::Money:
            return 60;
        case TypeId::SmallMoney:
            return 122;
        case TypeId::Float:
            return 62;
        case TypeId::Real:
            return 59;
        case TypeId::DateTime:
            return 61;
        case TypeId::SmallDateTime:
            return 58;
        case TypeId::Char:
            return 175;
        case TypeId::VarChar:
            return 167;
        case TypeId::Text:
            return 35;
        case TypeId::NChar:
            return 239;
        case TypeId::NVarChar:
            return 231;
        case TypeId::NText:
            return 99;
        case TypeId::UniqueIdentifier:
            return 36;
        case TypeId::Binary:
            return 173;
        case TypeId::VarBinary:
            return 165;
        case TypeId::Image:
            return 34;
        case TypeId::Null:
            return 0;
    }
    return 0;
}

// Names are compared exactly as given, so they have to arrive in lower case. Arguments are used
// for the decimal, character and binary types and ignored for the others.
SqlType TypeFromName(const ast::TypeName& t) {
    SqlType r;
    const std::string& n = t.name;
    // Sets a type with a length. Without arguments the default applies, so a plain varchar is
    // varchar(1). The size -1 stands for max and passes; 0 and anything above 8000 throw.
    auto sized = [&](TypeId id, int dflt) {
        r.id = id;
        r.size = t.hasArgs ? t.size : dflt;
        if (r.size == 0 || r.size > 8000) {
            if (r.size != -1)
                throw Error("The size (" + std::to_string(r.size) + ") given to the type '" + n +
                                "' exceeds the maximum allowed (8000).",
                            131);
        }
    };
    // Several names share one type: datetime2 and date become DateTime, and double becomes Float.
    // The name as written is not kept in the result.
    if (n == "bit")
        r.id = TypeId::Bit;
    else if (n == "tinyint")
        r.id = TypeId::TinyInt;
    else if (n == "smallint")
        r.id = TypeId::SmallInt;
    else if (n == "int" || n == "integer")
        r.id = TypeId::Int;
    else if (n == "bigint")
        r.id = TypeId::BigInt;
    else if (n == "decimal" || n == "numeric" || n == "dec") {
        r.id = TypeId::Decimal;
        // A decimal without arguments is decimal(18,0).
        r.precision = t.hasArgs ? t.precision : 18;
        r.scale = t.hasArgs ? t.scale : 0;
        // The scale may equal the precision but not exceed it: decimal(5,5) passes, decimal(5,7)
        // throws.
        if (r.precision < 1 || r.precision > 38 || r.scale < 0 || r.scale > r.precision)
            throw Error("The scale must be less than or equal to the precision of type '" + n + "'.", 2750);
        // A scale that fits the precision can still be more than the decimal arithmetic handles,
        // so its own limit is checked as well.
        if (r.scale > dec::kMaxScale) throw Error(dec::kScaleTooLarge, 2750);
    } else if (n == "money") {
        // Money takes no arguments, but precision and scale are set all the same, for code that
        // handles the exact types by their scale.
        r.id = TypeId::Money;
        r.precision = 19;
        r.scale = 4;
    } else if (n == "smallmoney") {
        r.id = TypeId::SmallMoney;
        r.precision = 10;
        r.scale = 4;
    } else if (n == "float" || n == "double")
        r.id = TypeId::Float;
    else if (n == "real")
        r.id = TypeId::Real;
    else if (n == "datetime" || n == "datetime2" || n == "date")
        r.id = TypeId::DateTime;
    else if (n == "smalldatetime")
        r.id = TypeId::SmallDateTime;
    else if (n == "char" || n == "character")
        sized(TypeId::Char, 1);
    else if (n == "varchar")
        sized(TypeId::VarChar, 1);
    else if (n == "nchar")
        sized(TypeId::NChar, 1);
    else if (n == "nvarchar")
        sized(TypeId::NVarChar, 1);
    else if (n == "text") {
        r.id = TypeId::Text;
        // Marks the length as unlimited, as for varchar(max), so code that tests for a negative
        // size treats both alike.
        r.size = -1;
    } else if (n == "ntext") {
        r.id = TypeId::NText;
        r.size = -1;
    } else if (n == "uniqueidentifier")
        r.id = TypeId::UniqueIdentifier;
    else if (n == "binary")
        sized(TypeId::Binary, 1);
    else if (n == "varbinary")
        sized(TypeId::VarBinary, 1);
    else if (n == "image") {
        r.id = TypeId::Image;
        r.size = -1;
    } else {
        throw Error("Column, parameter, or variable: Cannot find data type " + t.name + ".", 2715);
    }
    return r;
}

// The default case covers the character types as TEXT and the rest as INTEGER. That includes
// decimal and money, so their columns hold whole numbers and the scale has to come from the
// SqlType.
const char* StorageOf(const SqlType& t) {
    switch (t.id) {
        case TypeId::Float:
        case TypeId::Real:
            return "REAL";
        case TypeId::Binary:
        case TypeId::VarBinary:
        case TypeId::Image:
            return "BLOB";
        case TypeId::DateTime:
        case TypeId::SmallDateTime:
        case TypeId::UniqueIdentifier:
            return "TEXT";
        default:
            return t.IsText() ? "TEXT" : "INTEGER";
    }
}

// The collation TSQL must be registered on the connection beforehand, or the statements fail. No
// transaction is opened here, so the caller decides whether the tables appear together.
void CreateCatalogTables(sqlite3* db) {
    // LoadCatalog depends on some conventions in these columns: info lists a key's columns
    // separated by commas, parent_obj holds the id of the key's table, cdefault holds the id of
    // the default's row in sysobjects or 0, and the lowest bit of colstat marks an identity
    // column.
    std::string sql =
        "CREATE TABLE sysobjects(id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE TSQL, xtype TEXT NOT NULL,"
        " type TEXT NOT NULL, parent_obj INTEGER NOT NULL DEFAULT 0, crdate TEXT, uid INTEGER NOT NULL DEFAULT 1,"
        " info TEXT);"
        "CREATE INDEX sysobjects_name ON sysobjects(name);"
        "CREATE TABLE syscolumns(id INTEGER NOT NULL, colid INTEGER NOT NULL, name TEXT NOT NULL COLLATE TSQL,"
        " xtype INTEGER NOT NULL, typename TEXT NOT NULL, length INTEGER NOT NULL, xprec INTEGER NOT NULL,"
        " xscale INTEGER NOT NULL, isnullable INTEGER NOT NULL, colstat INTEGER NOT NULL, cdefault INTEGER NOT NULL,"
        " defaulttext TEXT, PRIMARY KEY(id, colid));";
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before it is freed, and freed before the
        // throw.
        std::string m = err ? err : "unknown";
        sqlite3_free(err);
        throw Error("Cannot create the catalog: " + m);
    }
}

namespace {

// Numbers the columns from 1 in the order given and marks the table as a system one. Its id stays
// 0.
TableInfo SystemTable(const char* name, std::vector<std::pair<const char*, SqlType>> cols) {
    TableInfo t;
    t.name = name;
    t.system = true;
    int colid = 1;
    for (auto& [n, ty] : cols) {
        ColumnInfo c;
        c.name = n;
        c.type = ty;
        c.colid = colid++;
        t.columns.push_back(c);
    }
    return t;
}

SqlType Ty(TypeId id, int size = 0) {
    SqlType t;
    t.id = id;
    t.size = size;
    return t;
}

// The columns info, typename and defaulttext exist in the SQLite tables but are not described
// here, so a lookup in the catalog does not find them.
void AddSystemTables(Catalog& c) {
    c.tables["sysobjects"] = SystemTable("sysobjects", {{"id", Ty(TypeId::Int)},
                                                        {"name", Ty(TypeId::VarChar, 128)},
                                                        {"xtype", Ty(TypeId::Char, 2)},
                                                        {"type", Ty(TypeId::Char, 2)},
                                                        {"parent_obj", Ty(TypeId::Int)},
                                                        {"crdate", Ty(TypeId::DateTime)},
                                                        {"uid", Ty(TypeId::SmallInt)}});
    c.tables["syscolumns"] = SystemTable("syscolumns", {{"id", Ty(TypeId::Int)},
                                                        {"colid", Ty(TypeId::SmallInt)},
                                                        {"name", Ty(TypeId::VarChar, 128)},
                                                        {"xtype", Ty(TypeId::TinyInt)},
                                                        {"length", Ty(TypeId::SmallInt)},
                                                        {"xprec", Ty(TypeId::TinyInt)},
                                                        {"xscale", Ty(TypeId::TinyInt)},
                                                        {"isnullable", Ty(TypeId::Int)},
                                                        {"colstat", Ty(TypeId::SmallInt)},
                                                        {"cdefault", Ty(TypeId::Int)}});
}

// Finalizes the statement on each way out, exceptions included. Finalizing a null statement does
// nothing, so a failed prepare needs no special care. A copy would finalize the same statement
// twice.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// Null and empty text both come back as "". The bytes are copied because SQLite's pointer is valid
// only until the next step or conversion.
std::string Text(sqlite3_stmt* s, int i) {
    auto p = sqlite3_column_text(s, i);
    return p ? reinterpret_cast<const char*>(p) : "";
}

// The substring indexes that the registry lists (see search_index.h).
void LoadSearchIndexes(sqlite3* db, Catalog& cat) {
    Stmt q;
    // A database without the table tsql_search fails to prepare this; that is taken as having no
    // search indexes, not as an error.
    if (sqlite3_prepare_v2(db, "SELECT tbl,col,fts FROM tsql_search", -1, &q.s, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(q.s) == SQLITE_ROW) {
        auto t = cat.tables.find(LowerAscii(Text(q.s, 0)));
        // An entry whose table is not in the catalog is passed over.
        if (t == cat.tables.end()) continue;
        for (auto& c : t->second.columns)
            if (c.name == Text(q.s, 1)) {
                c.searchIndex = Text(q.s, 2);
                cat.searchIndexes = true;
            }
    }
}

}  // namespace

std::shared_ptr<Catalog> LoadCatalog(sqlite3* db, std::uint64_t version) {
    auto cat = std::make_shared<Catalog>();
    cat->version = version;
    AddSystemTables(*cat);
    // Lower-case table name by object id, for user tables only. Keys and columns refer to their
    // table by id, while the catalog is keyed by name.
    std::map<std::int64_t, std::string> byId;
    {
        // The inner block finalizes this statement before the next query is prepared.
        Stmt q;
        if (sqlite3_prepare_v2(db, "SELECT id, name, type, parent_obj, info FROM sysobjects ORDER BY id", -1, &q.s,
                               nullptr) != SQLITE_OK)
            throw Error("The file is not a database of this engine (" + std::string(sqlite3_errmsg(db)) + ").");
        // Keys are set aside until all rows are read, so a key is matched even if its table has
        // the higher id.
        std::vector<std::tuple<std::int64_t, std::string, std::string>> keys;
        while (sqlite3_step(q.s) == SQLITE_ROW) {
            std::string type = Text(q.s, 2);
            if (type == "U") {
                TableInfo t;
                t.id = sqlite3_column_int64(q.s, 0);
                t.name = Text(q.s, 1);
                byId[t.id] = LowerAscii(t.name);
                // The key is computed from t.name safely: std::move is only a cast, and the
                // contents move in the assignment, after both sides are evaluated.
                cat->tables[LowerAscii(t.name)] = std::move(t);
            } else if (type == "K") {
                keys.emplace_back(sqlite3_column_int64(q.s, 3), Text(q.s, 1), Text(q.s, 4));
            }
        }
        for (auto& [parent, name, info] : keys) {
            auto it = byId.find(parent);
            if (it == byId.end()) continue;
            TableInfo& t = cat->tables[it->second];
            t.keyName = name;
            size_t start = 0;
            // Splits the list at its commas. For "id,line" the first round takes "id" and sets
            // start to 3; the second finds no comma, takes "line" up to 7 and sets start to 8,
            // which ends the loop. Empty pieces are dropped, so an empty info gives no key
            // columns.
            while (start <= info.size()) {
                size_t comma = info.find(',', start);
                if (comma == std::string::npos) comma = info.size();
                if (comma > start) t.keyColumns.push_back(info.substr(start, comma - start));
                start = comma + 1;
            }
        }
    }
    Stmt q;
    // The left join keeps columns that have no default; their constraint name is null and becomes
    // "". Ordering by colid puts each table's columns into the vector in their declared order.
    if (sqlite3_prepare_v2(db,
                           "SELECT c.id, c.colid, c.name, c.typename, c.length, c.xprec, c.xscale, c.isnullable,"
                           " c.colstat, c.defaulttext, d.name FROM syscolumns c LEFT JOIN sysobjects d"
                           " ON d.id = c.cdefault AND c.cdefault <> 0 ORDER BY c.id, c.colid",
                           -1, &q.s, nullptr) != SQLITE_OK)
        throw Error("The file is not a database of this engine (" + std::string(sqlite3_errmsg(db)) + ").");
    while (sqlite3_step(q.s) == SQLITE_ROW) {
        auto it = byId.find(sqlite3_column_int64(q.s, 0));
        // Columns of an object that was not loaded as a user table are skipped.
        if (it == byId.end()) continue;
        ColumnInfo c;
        c.colid = sqlite3_column_int(q.s, 1);
        c.name = Text(q.s, 2);
        ast::TypeName tn;
        tn.name = Text(q.s, 3);
        // Only the name is resolved here, which yields the type's defaults. The stored length,
        // precision and scale then replace them, so these three lines must come after the call.
        c.type = TypeFromName(tn);
        c.type.size = sqlite3_column_int(q.s, 4);
        c.type.precision = sqlite3_column_int(q.s, 5);
        c.type.scale = sqlite3_column_int(q.s, 6);
        c.nullable = sqlite3_column_int(q.s, 7) != 0;
        // Only the lowest bit counts: a colstat of 9 is an identity column, 8 is not.
        c.identity = (sqlite3_column_int(q.s, 8) & 1) != 0;
        c.defaultText = Text(q.s, 9);
        c.defaultName = Text(q.s, 10);
        cat->tables[it->second].columns.push_back(std::move(c));
    }
    // Has to come last, because it searches the columns just loaded.
    LoadSearchIndexes(db, *cat);
    return cat;
}

}  // namespace tsql
