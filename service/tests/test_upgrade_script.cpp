// The upgrade script, as the data module runs it at every connect, brings a
// database that an older version left to the base schema: each batch finds
// the table or column it adds missing (or the old one it removes present)
// and changes only that; rows stay; a second run changes nothing.
#include "service/base_schema.h"
#include "service/upgrade_script.h"

#include "platform/tsql/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one batch of the script tests for, read from its own text.
struct Guard {
    enum Kind { AddsTable, AddsColumns, RemovesTable, RemovesColumn } kind;
    std::string table;
    std::vector<std::string> columns;
};

// Column names of "a int null, b decimal(18,4) null, ...".
std::vector<std::string> ColumnNames(const std::string& definitions) {
    std::vector<std::string> names;
    std::string piece;
    int depth = 0;
    auto take = [&] {
        auto begin = piece.find_first_not_of(' ');
        if (begin != std::string::npos) names.push_back(piece.substr(begin, piece.find(' ', begin) - begin));
        piece.clear();
    };
    for (char c : definitions) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && depth == 0)
            take();
        else
            piece += c;
    }
    take();
    return names;
}

std::vector<Guard> GuardsOf(const std::string& batch) {
    std::vector<Guard> guards;
    static const std::regex addsTable(R"(if not exists \(select \* from sysobjects where name=N'(\w+)')");
    static const std::regex addsColumns(
        R"(if not exists \(select \* from syscolumns where id=object_id\(N'(\w+)'\) and name=N'\w+'\)\nbegin\nalter table \w+ add ([^\n]*)\nend)");
    static const std::regex removesTable(
        R"(if exists \(select \* from sysobjects where name=N'(\w+)'[^\n]*\) drop table)");
    static const std::regex removesColumn(
        R"(if exists \(select \* from syscolumns where id=object_id\(N'(\w+)'\) and name=N'(\w+)'\) alter table \w+ drop column)");
    std::smatch m;
    for (auto it = std::sregex_iterator(batch.begin(), batch.end(), addsTable); it != std::sregex_iterator(); ++it)
        guards.push_back({Guard::AddsTable, (*it)[1], {}});
    if (std::regex_search(batch, m, addsColumns)) guards.push_back({Guard::AddsColumns, m[1], ColumnNames(m[2])});
    if (std::regex_search(batch, m, removesTable)) guards.push_back({Guard::RemovesTable, m[1], {}});
    if (std::regex_search(batch, m, removesColumn)) guards.push_back({Guard::RemovesColumn, m[1], {m[2]}});
    return guards;
}

// Columns that the administrator's schema batch adds after a login, not
// the service's script.
bool AddedByTheAdministratorsBatch(const std::string& line) {
    return line.rfind("ReturnOrder|Rate|", 0) == 0 || line.rfind("ReturnOrder|PayCurrency|", 0) == 0;
}

// Lines of one catalog text missing from the other, marked - and +.
std::string Difference(const std::string& want, const std::string& got) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0, end;
        while ((end = text.find('\n', start)) != std::string::npos) {
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    };
    auto a = lines(want), b = lines(got);
    std::string diff;
    for (const auto& l : a)
        if (std::find(b.begin(), b.end(), l) == b.end() && !AddedByTheAdministratorsBatch(l)) diff += "- " + l + "\n";
    for (const auto& l : b)
        if (std::find(a.begin(), a.end(), l) == a.end()) diff += "+ " + l + "\n";
    return diff;
}

class UpgradeScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "upgrade-test-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        db_ = tsql::Database::Open((folder_ / "iccorva.db").string(), true);
        s_ = db_->OpenSession();
        s_->RunInTransaction([](tsql::Session& t) { t.ExecuteBatch(svc::BaseSchemaScript()); });
        fresh_ = Catalog();
        s_->ExecuteBatch("insert into Stock(Pmodel, PQuantity) values('LM358', 5)");
    }
    void TearDown() override {
        s_.reset();
        db_.reset();
        fs::remove_all(folder_);
    }

    // Tables, their columns with type and nullability, and the constraints.
    std::string Catalog() {
        std::string text;
        for (const char* sql :
             {"select o.name, c.name, c.xtype, c.length, c.xprec, c.xscale, c.isnullable, c.colstat from sysobjects o "
              "inner join syscolumns c on c.id=o.id where o.type='U' order by o.name, c.name",
              "select o.name, o.type, p.name from sysobjects o left join sysobjects p on p.id=o.parent_obj "
              "where o.type<>'U' order by o.name"}) {
            for (const auto& row : s_->Query(sql).rows) {
                for (const auto& v : row) text += v.ToString() + "|";
                text += "\n";
            }
        }
        return text;
    }

    // The database as the version before the batch left it.
    void MakeOlder(const Guard& g) {
        switch (g.kind) {
            case Guard::AddsTable:
                s_->ExecuteBatch("drop table " + g.table);
                break;
            case Guard::AddsColumns:
                // A table that an older version did not have at all has none
                // of its later columns either.
                if (s_->Query("select count(*) from sysobjects where name=N'" + g.table + "' and type='U'")
                        .rows[0][0]
                        .integer == 0)
                    break;
                for (const auto& c : g.columns) {
                    auto defaults = s_->Query(
                        "select o.name from syscolumns c inner join sysobjects o on o.id=c.cdefault "
                        "where c.id=object_id(N'" +
                        g.table + "') and c.name=N'" + c + "'");
                    for (const auto& row : defaults.rows)
                        s_->ExecuteBatch("alter table " + g.table + " drop constraint " + row[0].ToString());
                    s_->ExecuteBatch("alter table " + g.table + " drop column " + c);
                }
                break;
            case Guard::RemovesTable:
                s_->ExecuteBatch("create table " + g.table + " (ID int, Text varchar(50))\ninsert into " + g.table +
                                 " values(1, 'old')");
                break;
            case Guard::RemovesColumn:
                s_->ExecuteBatch("alter table " + g.table + " add " + g.columns[0] + " uniqueidentifier null");
                break;
        }
    }

    void RunScript() {
        for (const auto& batch : svc::UpgradeBatches()) s_->ExecuteBatch(batch);
    }

    fs::path folder_;
    std::shared_ptr<tsql::Database> db_;
    std::unique_ptr<tsql::Session> s_;
    std::string fresh_;
};

TEST_F(UpgradeScriptTest, EveryBatchTestsWhatItChanges) {
    for (const auto& batch : svc::UpgradeBatches()) EXPECT_FALSE(GuardsOf(batch).empty()) << batch;
}

TEST_F(UpgradeScriptTest, OnTheBaseSchemaItChangesNothing) {
    RunScript();
    RunScript();
    EXPECT_EQ(Difference(fresh_, Catalog()), "");
}

// Each batch from the schema it upgrades: the rest of the script is run on
// the same database, as at a real connect.
TEST_F(UpgradeScriptTest, EachBatchUpgradesTheSchemaBeforeIt) {
    const auto& batches = svc::UpgradeBatches();
    for (size_t i = 0; i < batches.size(); ++i) {
        for (const auto& g : GuardsOf(batches[i])) MakeOlder(g);
        ASSERT_NE(Catalog(), fresh_) << "batch " << i + 1 << " has nothing to do";
        RunScript();
        EXPECT_EQ(Difference(fresh_, Catalog()), "") << "after batch " << i + 1 << ":\n" << batches[i];
    }
    EXPECT_EQ(s_->Query("select PQuantity from Stock where Pmodel='LM358'").rows.at(0).at(0).ToString(), "5.0000");
}

TEST_F(UpgradeScriptTest, TheOldestSchemaIsUpgradedInOneConnect) {
    for (const auto& batch : svc::UpgradeBatches())
        for (const auto& g : GuardsOf(batch)) MakeOlder(g);
    RunScript();
    EXPECT_EQ(Difference(fresh_, Catalog()), "");
    RunScript();
    EXPECT_EQ(Difference(fresh_, Catalog()), "");
    auto rows = s_->Query("select Pmodel, Weight from Stock").rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].ToString(), "LM358");
    EXPECT_TRUE(rows[0][1].IsNull());
}

}  // namespace
