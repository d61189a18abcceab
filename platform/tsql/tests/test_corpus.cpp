// Runs the SQL texts that the service and the clients send, as collected in
// tests/corpus/*.cases, against a fresh database built from the base schema
// and tests/corpus/fixture.sql, and checks each answer against what
// SQL Server gives for it.
//
// Case file format (one file per feature area, cases run in file order on
// one database, so a case sees what the cases before it changed):
//
//   # comment line
//   === title of the case
//   @batch              optional: every SQL line is one statement and the
//                       lines run in one transaction, as a client's
//                       statement list does
//   @gap reason         optional: a known shortcoming of the engine; the
//                       case is run and its failure printed, not counted
//   SQL text, one or more lines
//   => expectation
//
// Expectations:
//   => ok                 the text runs without error
//   => count N            rows changed by the text's last data change
//   => counts N N ...     rows changed by each data change of a batch
//   => error fragment     the text is refused with a message that contains
//                         the fragment; in an @batch case a line after the
//                         first must fail, so that the rollback of the lines
//                         before it is what the case shows
//   => rows [any order]   followed by a header line of columns and one line
//                         per row, cells separated by "|"; ends at a blank
//                         line. A column is "name:type", its SQL Server type
//                         word ("int", "varchar", "datetime"), exact numbers
//                         with their scale ("decimal(,4)"); "()" names an
//                         unnamed column. NULL is null, '' the empty text,
//                         * any value, 'text' keeps blanks. Numbers compare
//                         by value at the column's scale ("~28.5417" to the
//                         places given, "=850.00" as the exact text with its
//                         scale); date-times are written in full,
//                         "yyyy-MM-dd HH:mm:ss.fff".
//   => snapshot NAME      keeps the rows of the query under NAME
//   => same NAME          the rows equal those kept under NAME
#include "platform/tsql/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kCorpusDir = fs::path(CORVA_SOURCE_DIR) / "platform/tsql/tests/corpus";
const fs::path kSchemaFile = fs::path(CORVA_SOURCE_DIR) / "service/schema/base_schema.sql";

// ---------------------------------------------------------------------------
// Case files
// ---------------------------------------------------------------------------

enum class Expect { Ok, Count, Counts, Error, Rows, Snapshot, Same };

struct Case {
    std::string title;
    int line = 0;  // line of the "===" in its file
    bool batch = false;
    std::optional<std::string> gap;
    std::string sql;
    Expect expect = Expect::Ok;
    std::vector<long long> counts;
    std::string argument;  // error fragment or snapshot name
    bool anyOrder = false;
    std::vector<std::string> header;  // column names
    std::vector<std::string> types;   // their types, as ColumnType writes them
    std::vector<std::vector<std::string>> rows;
};

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits a row line on "|". A cell that begins with a quote runs to its
// closing quote ('' inside it is one quote), so it may hold "|" and blanks.
std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            cell += c;
            if (c == '\'') {
                if (i + 1 < line.size() && line[i + 1] == '\'')
                    cell += line[++i];
                else
                    quoted = false;
            }
        } else if (c == '|') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            if (c == '\'' && Trim(cell).empty()) quoted = true;
            cell += c;
        }
    }
    cells.push_back(Trim(cell));
    return cells;
}

class CaseFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void ParseExpectation(Case& c, const std::string& expectation, const std::string& where) {
    std::istringstream in(expectation);
    std::string word;
    in >> word;
    std::string rest;
    std::getline(in, rest);
    rest = Trim(rest);
    if (word == "ok") {
        c.expect = Expect::Ok;
    } else if (word == "count" || word == "counts") {
        c.expect = word == "count" ? Expect::Count : Expect::Counts;
        std::istringstream numbers(rest);
        long long n;
        while (numbers >> n) c.counts.push_back(n);
        if (c.counts.empty() || (word == "count" && c.counts.size() != 1))
            throw CaseFileError(where + ": a count needs its number");
    } else if (word == "error") {
        c.expect = Expect::Error;
        c.argument = rest;
        if (rest.empty()) throw CaseFileError(where + ": an error needs a fragment of its message");
    } else if (word == "rows") {
        c.expect = Expect::Rows;
        c.anyOrder = rest == "any order";
    } else if (word == "snapshot" || word == "same") {
        c.expect = word == "snapshot" ? Expect::Snapshot : Expect::Same;
        c.argument = rest;
        if (rest.empty()) throw CaseFileError(where + ": a snapshot needs a name");
    } else {
        throw CaseFileError(where + ": unknown expectation \"" + word + "\"");
    }
}

std::vector<Case> ParseCaseFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CaseFileError("cannot read " + path.string());
    std::vector<Case> cases;
    Case* current = nullptr;
    enum class State { Outside, Sql, Header, Rows } state = State::Outside;
    std::string line;
    int number = 0;
    auto where = [&] { return path.filename().string() + ":" + std::to_string(number); };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (StartsWith(line, "===")) {
            if (current && state == State::Sql) throw CaseFileError(where() + ": case without expectation");
            cases.push_back({});
            current = &cases.back();
            current->title = Trim(line.substr(3));
            current->line = number;
            state = State::Sql;
            continue;
        }
        if (state == State::Outside) {
            if (!Trim(line).empty() && !StartsWith(line, "#")) throw CaseFileError(where() + ": text outside a case");
            continue;
        }
        if (state == State::Header || state == State::Rows) {
            if (Trim(line).empty()) {
                if (state == State::Header) throw CaseFileError(where() + ": rows without header");
                state = State::Outside;
            } else if (StartsWith(line, "#")) {
                continue;
            } else if (state == State::Header) {
                for (const auto& cell : SplitCells(line)) {
                    auto colon = cell.rfind(':');
                    if (colon == std::string::npos)
                        throw CaseFileError(where() + ": column \"" + cell + "\" without its type");
                    current->header.push_back(Trim(cell.substr(0, colon)));
                    current->types.push_back(Trim(cell.substr(colon + 1)));
                }
                state = State::Rows;
            } else {
                current->rows.push_back(SplitCells(line));
                if (current->rows.back().size() != current->header.size())
                    throw CaseFileError(where() + ": row has another number of cells than the header");
            }
            continue;
        }
        // State::Sql
        if (StartsWith(line, "#")) continue;
        if (StartsWith(line, "@batch")) {
            current->batch = true;
        } else if (StartsWith(line, "@gap")) {
            current->gap = Trim(line.substr(4));
        } else if (StartsWith(line, "=>")) {
            ParseExpectation(*current, Trim(line.substr(2)), where());
            bool hasRows = current->expect == Expect::Rows;
            state = hasRows ? State::Header : State::Outside;
        } else {
            if (!current->sql.empty()) current->sql += "\n";
            current->sql += line;
        }
    }
    if (current && state == State::Sql) throw CaseFileError(where() + ": case without expectation");
    if (state == State::Header) throw CaseFileError(where() + ": rows without header");
    return cases;
}

// ---------------------------------------------------------------------------
// Comparing values
// ---------------------------------------------------------------------------

// Exact decimal text -> unscaled integer at `scale`; nullopt when the text is
// no number or has non-zero digits beyond the scale.
std::optional<long long> Unscaled(const std::string& text, int scale) {
    std::string s = Trim(text);
    if (s.empty()) return std::nullopt;
    bool negative = false;
    size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    std::string whole, fraction;
    bool dot = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !dot) {
            dot = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            (dot ? fraction : whole) += c;
        } else {
            return std::nullopt;
        }
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (static_cast<int>(fraction.size()) > scale) {
        if (fraction.find_first_not_of('0', scale) != std::string::npos) return std::nullopt;
        fraction.resize(scale);
    }
    fraction.append(scale - fraction.size(), '0');
    // With its sign: the smallest bigint has no positive counterpart.
    return std::stoll((negative ? "-" : "") + (whole.empty() ? "0" : whole) + fraction);
}

// A result column's type as a case writes it: the type word, and the scale
// of an exact number ("decimal(,4)"); text lengths are not compared.
std::string ColumnType(const tsql::SqlType& t) {
    std::string name = t.Name();
    std::string word = name.substr(0, name.find('('));
    if (t.id == tsql::TypeId::Decimal) word += "(," + std::to_string(t.scale) + ")";
    return word;
}

std::string Unquote(const std::string& cell) {
    if (cell.size() >= 2 && cell.front() == '\'' && cell.back() == '\'') {
        std::string inner = cell.substr(1, cell.size() - 2), out;
        for (size_t i = 0; i < inner.size(); ++i) {
            out += inner[i];
            if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
        }
        return out;
    }
    return cell;
}

// "~28.5417": a number given to as many places as the case cares for, as
// for quotients whose scale follows SQL Server's precision rules.
bool RoughlyEqual(const std::string& cell, const tsql::Value& v) {
    if (v.kind != tsql::Value::Kind::Int && v.kind != tsql::Value::Kind::Decimal && v.kind != tsql::Value::Kind::Float)
        return false;
    std::string digits = cell.substr(1);
    auto dot = digits.find('.');
    int places = dot == std::string::npos ? 0 : static_cast<int>(digits.size() - dot - 1);
    try {
        return std::abs(std::stod(digits) - v.ToDouble()) <= 0.5 * std::pow(10.0, -places) + 1e-12;
    } catch (...) {
        return false;
    }
}

bool CellMatches(const std::string& cell, const tsql::Value& v) {
    if (cell == "*") return true;
    if (cell == "NULL") return v.IsNull();
    if (v.IsNull()) return false;
    if (cell.size() > 1 && cell[0] == '~') return RoughlyEqual(cell, v);
    if (cell.size() > 1 && cell[0] == '=') return v.ToString() == cell.substr(1);
    std::string expected = Unquote(cell);
    switch (v.kind) {
        case tsql::Value::Kind::Int: {
            auto n = Unscaled(expected, 0);
            return n && *n == v.integer;
        }
        case tsql::Value::Kind::Decimal: {
            auto n = Unscaled(expected, v.scale);
            return n && *n == v.integer;
        }
        case tsql::Value::Kind::Float: {
            try {
                double d = std::stod(expected);
                double tolerance = 1e-9 * std::max(1.0, std::abs(d));
                return std::abs(d - v.real) <= tolerance;
            } catch (...) {
                return false;
            }
        }
        default:
            return v.text == expected;
    }
}

std::string Show(const tsql::Value& v) {
    return v.IsNull() ? "NULL" : "'" + v.ToString() + "'";
}

std::string ShowRow(const std::vector<tsql::Value>& row) {
    std::string s;
    for (size_t i = 0; i < row.size(); ++i) s += (i ? " | " : "") + Show(row[i]);
    return s;
}

std::string ShowCells(const std::vector<std::string>& row) {
    std::string s;
    for (size_t i = 0; i < row.size(); ++i) s += (i ? " | " : "") + row[i];
    return s;
}

bool RowMatches(const std::vector<std::string>& cells, const std::vector<tsql::Value>& row) {
    if (cells.size() != row.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!CellMatches(cells[i], row[i])) return false;
    return true;
}

// Empty when the result matches the case, else what differs.
std::string CompareRows(const Case& c, const tsql::ResultSet& rs) {
    std::ostringstream why;
    if (rs.columns.size() != c.header.size()) {
        why << "expected " << c.header.size() << " columns, got " << rs.columns.size();
        return why.str();
    }
    for (size_t i = 0; i < c.header.size(); ++i) {
        std::string want = c.header[i] == "()" ? "" : c.header[i];
        if (Lower(want) != Lower(rs.columns[i].name))
            why << "column " << i + 1 << " is named \"" << rs.columns[i].name << "\", expected \"" << want << "\"; ";
        if (ColumnType(rs.columns[i].type) != c.types[i])
            why << "column " << i + 1 << " is " << ColumnType(rs.columns[i].type) << ", expected " << c.types[i]
                << "; ";
    }
    std::vector<bool> used(rs.rows.size(), false);
    if (rs.rows.size() != c.rows.size()) why << "expected " << c.rows.size() << " rows, got " << rs.rows.size() << "; ";
    for (size_t r = 0; r < c.rows.size(); ++r) {
        bool found = false;
        if (c.anyOrder) {
            for (size_t k = 0; k < rs.rows.size() && !found; ++k)
                if (!used[k] && RowMatches(c.rows[r], rs.rows[k])) used[k] = found = true;
        } else if (r < rs.rows.size()) {
            found = RowMatches(c.rows[r], rs.rows[r]);
        }
        if (!found) why << "row " << r + 1 << " [" << ShowCells(c.rows[r]) << "] not matched; ";
    }
    if (!why.str().empty()) {
        why << "got:";
        for (const auto& row : rs.rows) why << "\n    " << ShowRow(row);
    }
    return why.str();
}

bool SameRows(const tsql::ResultSet& a, const tsql::ResultSet& b) {
    if (a.columns.size() != b.columns.size()) return false;
    return a.rows == b.rows;
}

// ---------------------------------------------------------------------------
// Running
// ---------------------------------------------------------------------------

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh database with the base schema and the fixture, in its own folder.
class CorpusDatabase {
public:
    explicit CorpusDatabase(const std::string& name) {
        folder_ = fs::temp_directory_path() / ("corva_corpus_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        db_ = tsql::Database::Open((folder_ / "iccorva.db").string(), true);
        session_ = db_->OpenSession();
        session_->ExecuteBatch(ReadFile(kSchemaFile));
        session_->ExecuteBatch(ReadFile(kCorpusDir / "fixture.sql"));
    }
    ~CorpusDatabase() {
        session_.reset();
        db_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    tsql::Session& session() { return *session_; }

private:
    fs::path folder_;
    std::shared_ptr<tsql::Database> db_;
    std::unique_ptr<tsql::Session> session_;
};

std::vector<std::string> StatementLines(const std::string& sql) {
    std::vector<std::string> lines;
    std::istringstream in(sql);
    std::string line;
    while (std::getline(in, line))
        if (!Trim(line).empty()) lines.push_back(line);
    return lines;
}

// Runs a client statement list: one statement per line, all in one
// transaction, as the data service runs a batch request. `failedLine` gets
// the number of the line that failed (from 1).
std::vector<std::int64_t> RunStatementList(tsql::Session& s, const std::string& sql, size_t* failedLine = nullptr) {
    std::vector<std::int64_t> counts;
    size_t number = 0;
    s.RunInTransaction([&](tsql::Session& tx) {
        for (const auto& line : StatementLines(sql)) {
            ++number;
            if (failedLine) *failedLine = number;
            auto result = tx.ExecuteBatch(line);
            counts.insert(counts.end(), result.rowsAffected.begin(), result.rowsAffected.end());
        }
    });
    if (failedLine) *failedLine = 0;
    return counts;
}

std::vector<std::int64_t> RunCounts(tsql::Session& s, const Case& c) {
    if (c.batch) return RunStatementList(s, c.sql);
    return s.ExecuteBatch(c.sql).rowsAffected;
}

std::string ShowCounts(const std::vector<std::int64_t>& counts) {
    std::string s;
    for (auto n : counts) s += (s.empty() ? "" : " ") + std::to_string(n);
    return "[" + s + "]";
}

class CaseRunner {
public:
    explicit CaseRunner(tsql::Session& session) : s_(session) {}

    // Empty when the case passed, else why it failed.
    std::string Run(const Case& c) {
        try {
            return RunUnchecked(c);
        } catch (const tsql::Error& e) {
            if (c.expect != Expect::Error) return std::string("refused: ") + e.what();
            if (!c.argument.empty() && Lower(e.what()).find(Lower(c.argument)) == std::string::npos)
                return std::string("refused with another message: ") + e.what();
            return "";
        } catch (const std::exception& e) {
            return std::string("failed outside the engine's errors: ") + e.what();
        }
    }

private:
    std::string RunUnchecked(const Case& c) {
        switch (c.expect) {
            case Expect::Ok:
                if (c.batch)
                    RunStatementList(s_, c.sql);
                else
                    s_.ExecuteBatch(c.sql);
                return "";
            case Expect::Error:
                if (c.batch) {
                    size_t failed = 0;
                    try {
                        RunStatementList(s_, c.sql, &failed);
                    } catch (const tsql::Error&) {
                        // Refused by its first line, the list would roll
                        // nothing back.
                        if (failed == 1) return "refused by its first line, so no rollback is shown";
                        throw;
                    }
                } else {
                    s_.ExecuteBatch(c.sql);
                }
                return "ran, but should be refused";
            case Expect::Count: {
                auto n = c.batch ? RunStatementList(s_, c.sql) : std::vector<std::int64_t>{s_.Execute(c.sql)};
                auto last = n.empty() ? 0 : n.back();
                return last == c.counts[0]
                           ? ""
                           : "changed " + std::to_string(last) + " rows, expected " + std::to_string(c.counts[0]);
            }
            case Expect::Counts: {
                auto n = RunCounts(s_, c);
                std::vector<std::int64_t> want(c.counts.begin(), c.counts.end());
                return n == want ? "" : "changed " + ShowCounts(n) + ", expected " + ShowCounts(want);
            }
            case Expect::Rows:
                return CompareRows(c, s_.Query(c.sql));
            case Expect::Snapshot:
                snapshots_[c.argument] = s_.Query(c.sql);
                return "";
            case Expect::Same: {
                auto it = snapshots_.find(c.argument);
                if (it == snapshots_.end()) return "no snapshot named " + c.argument;
                auto now = s_.Query(c.sql);
                if (SameRows(it->second, now)) return "";
                return "differs from snapshot " + c.argument + ": " + std::to_string(it->second.rows.size()) +
                       " rows before, " + std::to_string(now.rows.size()) + " now";
            }
        }
        return "";
    }

    tsql::Session& s_;
    std::map<std::string, tsql::ResultSet> snapshots_;
};

std::vector<std::string> CaseFileNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kCorpusDir))
        if (entry.path().extension() == ".cases") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, EveryCaseGivesSqlServersAnswer) {
    auto cases = ParseCaseFile(kCorpusDir / (GetParam() + ".cases"));
    ASSERT_FALSE(cases.empty());
    std::unique_ptr<CorpusDatabase> db;
    try {
        db = std::make_unique<CorpusDatabase>(GetParam());
    } catch (const std::exception& e) {
        FAIL() << "base schema or fixture refused: " << e.what();
    }
    CaseRunner runner(db->session());
    int gaps = 0;
    for (const auto& c : cases) {
        std::string failure = runner.Run(c);
        std::string where = GetParam() + ".cases:" + std::to_string(c.line) + " \"" + c.title + "\"";
        if (c.gap) {
            ++gaps;
            if (failure.empty())
                std::printf("[ GAP CLOSED ] %s now passes; drop its @gap mark\n", where.c_str());
            else
                std::printf("[ KNOWN GAP  ] %s: %s\n               (%s)\n", where.c_str(), c.gap->c_str(),
                            failure.c_str());
            continue;
        }
        EXPECT_TRUE(failure.empty()) << where << ":\n  " << failure << "\n  SQL: " << c.sql;
    }
    std::printf("%s: %zu cases, %d known gap(s)\n", GetParam().c_str(), cases.size(), gaps);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(CaseFileNames()),
                         [](const auto& info) { return info.param; });

// The runner's own reading of case files, so that a malformed file is
// reported as such and never taken for a passing corpus.
TEST(CorpusCaseFile, RefusesMalformedFiles) {
    struct Bad {
        const char* text;
        const char* complaint;
    } bad[] = {
        {"=== no expectation\nselect 1\n", "without expectation"},
        {"=== unknown\nselect 1\n=> maybe\n", "unknown expectation"},
        {"=== ragged\nselect 1 a, 2 b\n=> rows\na:int | b:int\n1\n", "number of cells"},
        {"stray text\n", "outside a case"},
        {"=== count\nupdate x set y=1\n=> count\n", "needs its number"},
        {"=== error\nselect 1/0\n=> error\n", "needs a fragment"},
        {"=== untyped\nselect 1 a\n=> rows\na\n1\n", "without its type"},
    };
    auto folder = fs::temp_directory_path() / ("corva_corpus_parse_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const auto& b : bad) {
        auto file = folder / "bad.cases";
        std::ofstream(file, std::ios::binary) << b.text;
        try {
            ParseCaseFile(file);
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const CaseFileError& e) {
            EXPECT_NE(std::string(e.what()).find(b.complaint), std::string::npos) << e.what();
        }
    }
    fs::remove_all(folder);
}

TEST(CorpusCaseFile, ComparesValuesAsSqlServerShowsThem) {
    using tsql::Value;
    struct Row {
        const char* cell;
        Value value;
        bool match;
    } rows[] = {
        {"12.5", Value::Dec(125000, 4), true},
        {"12.50001", Value::Dec(125000, 4), false},
        {"-0.85", Value::Dec(-8500, 4), true},
        {"1", Value::Int(1), true},
        {"NULL", Value::Null(), true},
        {"''", Value::Str(""), true},
        {"NULL", Value::Str(""), false},
        {"2026-01-05 00:00:00.000", Value::Str("2026-01-05 00:00:00.000"), true},
        {"2026-01-05", Value::Str("2026-01-05 00:00:00.000"), false},
        {"2026-01-05 10:00:00", Value::Str("2026-01-05 10:00:00.000"), false},
        {"2026-01-05 10:00:01", Value::Str("2026-01-05 10:00:00.000"), false},
        {"'a | b '", Value::Str("a | b "), true},
        {"*", Value::Null(), true},
        {"深圳", Value::Str("深圳"), true},
        {"~28.5417", Value::Dec(285416666666LL, 10), true},
        {"~28.54", Value::Dec(285516666666LL, 10), false},
        {"=12.50", Value::Dec(1250, 2), true},
        {"=12.50", Value::Dec(125000, 4), false},
    };
    for (const auto& r : rows) EXPECT_EQ(CellMatches(r.cell, r.value), r.match) << r.cell;
}

TEST(CorpusCaseFile, SplitsCellsOnlyOutsideQuotedCells) {
    EXPECT_EQ(SplitCells("O'Neil | 'a | b' | 'it''s' | x"),
              (std::vector<std::string>{"O'Neil", "'a | b'", "'it''s'", "x"}));
    EXPECT_EQ(Unquote("'it''s'"), "it's");
}

}  // namespace
