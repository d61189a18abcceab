#pragma once
// The database's catalog: tables, their columns with SQL Server types,
// identity, defaults and keys. It is kept in the tables sysobjects and
// syscolumns of the database file, which the clients can query as SQL Server's
// own catalog views, and loaded into memory for the translator.
#include "platform/tsql/ast.h"
#include "platform/tsql/engine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace tsql {

struct ColumnInfo {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    std::string defaultText;  // T-SQL expression, "" for none
    std::string defaultName;  // constraint name
    int colid = 0;
    std::string searchIndex;  // its substring index (FTS5 table), "" for none
};

struct TableInfo {
    std::string name;
    std::int64_t id = 0;
    std::vector<ColumnInfo> columns;
    std::string keyName;  // primary key constraint name
    std::vector<std::string> keyColumns;
    bool system = false;  // sysobjects, syscolumns: read-only for clients

    const ColumnInfo* Find(std::string_view column) const;
    int IdentityIndex() const;
};

struct Catalog {
    std::uint64_t version = 0;
    std::map<std::string, TableInfo> tables;  // key: lower-case name
    bool searchIndexes = false;               // some column has a substring index

    const TableInfo* Find(std::string_view table) const;
};

std::string LowerAscii(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);

// SQL Server's xtype number of a type (syscolumns.xtype).
int XType(TypeId id);
// The type of a type name as written in DDL ("varchar", "numeric"...);
// throws Error for an unknown type.
SqlType TypeFromName(const ast::TypeName& t);
// SQLite storage class of a type: INTEGER, REAL, TEXT or BLOB.
const char* StorageOf(const SqlType& t);

// Creates the catalog tables in a new database.
void CreateCatalogTables(sqlite3* db);
// Reads the catalog of an open connection. Throws Error when the file holds
// no catalog of this engine.
std::shared_ptr<Catalog> LoadCatalog(sqlite3* db, std::uint64_t version);

}  // namespace tsql
