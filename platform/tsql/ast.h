#pragma once
// Syntax tree of the T-SQL statements the engine runs.
#include "platform/tsql/engine.h"

#include <memory>
#include <string>
#include <vector>

namespace tsql::ast {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct TypeName {
    std::string name;  // lower case: "varchar", "decimal"...
    int size = 0;      // -1 for max, 0 when not given
    int precision = 0;
    int scale = 0;
    bool hasArgs = false;
};

struct Expr {
    enum class Kind {
        Number,
        String,
        Null,
        BinaryLit,
        Column,    // parts: [table.]column (last part is the column)
        Star,      // parts: qualifier or empty
        Param,     // text: name
        Variable,  // text: @@x
        Unary,     // op: "-", "+", "~", "not"; args[0]
        Binary,    // op: + - * / % & | ^ = <> < > <= >= and or; args[0], args[1]
        Func,      // text: lower-case name; args; distinct; star for count(*)
        Convert,   // type; args[0]; args[1] style (optional); text "try" for TRY_CONVERT/TRY_CAST
        Case,      // args: [operand?] when/then pairs, else; hasOperand, hasElse
        Between,   // args[0] between args[1] and args[2]; negated
        InList,    // args[0] in (args[1..]); negated
        InSelect,  // args[0] in (select); negated
        Like,      // args[0] like args[1] [escape args[2]]; negated
        IsNull,    // args[0] is [not] null; negated
        Exists,    // exists (select); negated
        Subquery,  // (select)
    };
    Kind kind;
    std::string text;
    std::string op;
    std::vector<std::string> parts;
    std::vector<ExprPtr> args;
    std::unique_ptr<Select> select;
    TypeName type;
    bool national = false;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool hasOperand = false;
    bool hasElse = false;
    size_t offset = 0;
    int literal = -1;  // ordinal of a number or text literal among the batch's literals
};

struct TableRef;
using TableRefPtr = std::unique_ptr<TableRef>;

struct TableRef {
    enum class Kind { Table, Derived, Join };
    Kind kind = Kind::Table;
    std::vector<std::string> name;  // [db, schema,] table as written (db may be "")
    std::string alias;
    std::unique_ptr<Select> derived;
    std::string joinType;  // "inner", "left", "right", "full", "cross"
    TableRefPtr left, right;
    ExprPtr on;
};

struct SelectItem {
    ExprPtr expr;
    std::string alias;
    bool hasAlias = false;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

// One SELECT ... [UNION ...] with its ORDER BY. A simple query has one core.
struct Select {
    struct Core {
        bool distinct = false;
        ExprPtr top;  // row count
        bool topPercent = false;
        std::vector<SelectItem> items;
        std::vector<TableRefPtr> from;  // comma-separated sources
        ExprPtr where;
        std::vector<ExprPtr> groupBy;
        ExprPtr having;
        // A parenthesised union member may carry its own select (with order by).
        std::unique_ptr<Select> nested;
    };
    // Set operators between cores[i] and cores[i+1]: "UNION", "UNION ALL",
    // "EXCEPT" or "INTERSECT". The parser nests INTERSECT groups that stand
    // beside other operators, so one select applies its operators left to
    // right, as SQLite does.
    std::vector<Core> cores;
    std::vector<std::string> setOps;
    std::vector<OrderItem> orderBy;
};

struct ColumnDef {
    std::string name;
    TypeName type;
    std::string collation;
    bool identity = false;
    long long seed = 1, increment = 1;
    bool notNull = false;
    bool nullGiven = false;
    ExprPtr defaultExpr;
    std::string defaultText;  // source text of the default expression
    std::string defaultName;
    bool primaryKey = false;
    bool unique = false;
    std::string constraintName;  // of the primary key or unique constraint
};

struct TableConstraint {
    std::string name;
    std::string kind;  // "primary", "unique", "default"
    std::vector<std::string> columns;
    ExprPtr defaultExpr;
    std::string defaultText;
    std::string forColumn;
};

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;

struct Statement {
    enum class Kind {
        Select,
        Insert,
        Update,
        Delete,
        Truncate,
        CreateTable,
        AlterTable,
        CreateIndex,
        DropTable,
        DropIndex,
        If,
        Block,
        BeginTran,
        CommitTran,
        RollbackTran,
        Use,
        Raise,  // RAISERROR(message, severity, state [, argument...])
        Nothing,
        Unsupported,
    };
    Kind kind;
    std::string sourceText;  // the statement's own text, for messages and the cache
    size_t offset = 0;

    std::unique_ptr<Select> select;            // Select; Insert ... select
    std::vector<std::string> table;            // target name parts
    std::vector<std::string> columns;          // Insert column list; index columns
    std::vector<std::vector<ExprPtr>> values;  // Insert rows
    bool defaultValues = false;
    std::vector<std::pair<std::vector<std::string>, ExprPtr>> sets;  // Update
    std::vector<TableRefPtr> from;                                   // Update/Delete FROM
    ExprPtr where;
    ExprPtr top;

    std::vector<ColumnDef> columnDefs;            // CreateTable; AlterTable add
    std::vector<TableConstraint> constraints;     // CreateTable; AlterTable add constraint
    std::vector<std::string> dropColumns;         // AlterTable drop column
    std::vector<std::string> dropConstraints;     // AlterTable drop constraint
    std::vector<std::vector<std::string>> names;  // DropTable list; DropIndex list
    std::string indexName;
    bool unique = false;

    ExprPtr condition;                // If
    StatementPtr thenStmt, elseStmt;  // If
    std::vector<StatementPtr> body;   // Block
    std::string message;              // Unsupported: the error to raise
    std::vector<ExprPtr> raiseArgs;   // Raise: message, severity, state, arguments
};

}  // namespace tsql::ast
