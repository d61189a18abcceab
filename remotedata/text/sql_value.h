#pragma once
// Values written into the SQL texts the client composes. The database reads
// numbers with "." as the decimal separator whatever the desktop's locale,
// so none of these consult the locale.
#include <string>
#include <string_view>

namespace rd {

// Shortest decimal form of at most 15 significant digits, never an
// exponent: 12.5, 1.006, 100000.
std::string SqlNumber(double value);
// Exactly `decimals` decimals (the %f and %.4f forms): SqlFixed(1.006, 2)
// is "1.01".
std::string SqlFixed(double value, int decimals);
// The text between single quotes, inner quotes doubled.
std::string SqlQuoted(std::string_view text);
// SqlQuoted, except that each line break becomes a literal of its own
// ('a'+char(13)+char(10)+'b'): a batch reaches the service as one statement
// per line, so a literal line break would cut its statement in two.
std::string SqlQuotedOneLine(std::string_view text);

// The tests that schema batches run before they add or drop a table or a
// column, so that a batch run twice changes nothing the second time:
// "exists (select * from sysobjects where name=N'T' and ...)".
std::string SqlTableExists(std::string_view table);
std::string SqlColumnExists(std::string_view table, std::string_view column);

}  // namespace rd
