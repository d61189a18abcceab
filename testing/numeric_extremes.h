#pragma once
// Statements that take the numeric built-ins and operators to the edges of
// their types: zero and one, the limits of int and bigint, 1e308, decimals of
// 38 digits and literals of 19 to 40 decimals, NULL, as literals and as
// stored values (the table NumericExtremes), since a literal is folded where a
// column is worked out by the running statement. Each must answer with a
// value or an error; none may stop the process that runs it.
#include <string>
#include <vector>

namespace numtest {

// Creates NumericExtremes and fills it with one row of the largest and one
// of the smallest values of each numeric type, and a row of NULLs.
inline std::vector<std::string> ExtremesTableSql() {
    return {
        "create table NumericExtremes (t tinyint null, s smallint null, i int null, b bigint null, "
        "d decimal(18,4) null, d0 decimal(18,0) null, d18 decimal(18,18) null, m money null, f float null, r real null)",
        "insert into NumericExtremes values(255, 32767, 2147483647, 9223372036854775807, 99999999999999.9999, "
        "999999999999999999, 0.999999999999999999, 922337203685477.5807, 1.7976931348623157e308, 3.4e38)",
        "insert into NumericExtremes values(0, -32768, -2147483648, -9223372036854775808, -99999999999999.9999, "
        "-999999999999999999, -0.999999999999999999, -922337203685477.5808, -1.7976931348623157e308, -3.4e38)",
        "insert into NumericExtremes values(null, null, null, null, null, null, null, null, null, null)",
    };
}

// The arguments: literals, then the table's columns.
inline std::vector<std::string> ExtremeLiterals() {
    return {"0",
            "1",
            "-1",
            "2147483647",
            "-2147483648",
            "2147483648",
            "9223372036854775807",
            "-9223372036854775808",
            "cast(-9223372036854775808 as bigint)",
            "1e308",
            "-1e308",
            "12345678901234567890123456789012345678",
            "0.1234567890123456789",
            "0.000000000000000000001",
            "0.0000000000000000000000000000000000000001",
            "922337203685477.5807",
            "0.000000000000000001",
            "NULL"};
}

inline std::vector<std::string> ExtremeColumns() {
    return {"t", "s", "i", "b", "d", "d0", "d18", "m", "f", "r"};
}

// Every expression of `x` the statements try.
inline std::vector<std::string> ExpressionsOf(const std::string& x) {
    std::vector<std::string> out = {
        "abs(" + x + ")",           "ceiling(" + x + ")",          "floor(" + x + ")",
        "sign(" + x + ")",          "sqrt(" + x + ")",             "log(" + x + ")",
        "log10(" + x + ")",         "exp(" + x + ")",              "square(" + x + ")",
        "power(" + x + ", 2)",      "power(2, " + x + ")",         "power(" + x + ", 0.5)",
        "round(" + x + ", 0)",      "round(" + x + ", 2)",         "round(" + x + ", -1)",
        "round(" + x + ", -19)",    "round(" + x + ", 2147483647)", "round(" + x + ", -2147483648)",
        "round(" + x + ", 1, 1)",   "str(" + x + ")",              "str(" + x + ", 40, 16)",
        "- " + x,                   "degrees(" + x + ")",          "radians(" + x + ")",
        "dateadd(day, " + x + ", '2026-01-31')", "getdate() + " + x,
        "substring('abc', " + x + ", " + x + ")", "replicate('ab', " + x + ") ",
    };
    for (const char* type : {"tinyint", "smallint", "int", "bigint", "bit", "decimal(18,4)", "decimal(38,0)",
                             "decimal(5,2)", "numeric(18,18)", "decimal(38,20)", "money", "smallmoney", "float",
                             "real", "varchar(50)", "datetime", "smalldatetime"}) {
        out.push_back("cast(" + x + " as " + type + ")");
        out.push_back("convert(" + std::string(type) + ", " + x + ")");
        out.push_back("try_convert(" + std::string(type) + ", " + x + ")");
    }
    return out;
}

// The statements: each expression of each literal and column, each operator
// between every two of them, and the aggregates of every column.
inline std::vector<std::string> NumericExtremeStatements() {
    std::vector<std::string> out;
    const auto literals = ExtremeLiterals(), columns = ExtremeColumns();
    std::vector<std::pair<std::string, std::string>> arguments;  // the expression and its FROM
    for (const auto& l : literals) arguments.emplace_back(l, "");
    for (const auto& c : columns) arguments.emplace_back(c, " from NumericExtremes");
    for (const auto& [x, from] : arguments)
        for (const auto& e : ExpressionsOf(x)) out.push_back("select " + e + from);
    for (const auto& [a, fromA] : arguments)
        for (const auto& [b, fromB] : arguments)
            for (const char* op : {"+", "-", "*", "/", "%"})
                out.push_back("select " + a + " " + op + " " + b + (fromA.empty() ? fromB : fromA));
    for (const auto& c : columns)
        for (const char* agg : {"sum", "avg", "min", "max"})
            out.push_back("select " + std::string(agg) + "(" + c + "), " + agg + "(" + c + " * 2) from NumericExtremes");
    return out;
}

}  // namespace numtest
