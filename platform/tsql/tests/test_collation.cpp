// Text as the Chinese_PRC_CI_AS collation compares it: case-insensitive,
// blind to trailing blanks, Chinese in GBK order; LIKE with its classes.
#include "platform/tsql/tests/engine_fixture.h"

#include "platform/tsql/collation.h"

namespace tsql::testing {
namespace {

// Blanks count at the front but not at the end: "abc" sorts after " abc" yet equals "abc   ".
TEST(Collation, ComparesAsTheDatabaseCollation) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},     {"abc", "abc   ", 0}, {"abc", " abc", 1}, {"abc", "abd", -1},
        {"LM358", "lm358", 0}, {"a", "B", -1},       {"啊", "阿", -1},  // GBK B0A1 < B0A2
        {"芯片", "芯片 ", 0},  {"z", "啊", -1},      {"Ａ", "ａ", 0},   // full-width letters fold too
        {"", "   ", 0},
    };
    for (const auto& c : cases) {
        // Only the sign of the result is relied on. The subtraction below reduces it to -1, 0 or
        // 1: a result of 7 gives 1 - 0, and -3 gives 0 - 1.
        int r = collation::Compare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// A lookup by hash finds a partner only when both hash alike: every pair
// the collation holds equal must, bytes that are not UTF-8 included.
TEST(Collation, TextsItHoldsEqualHashAlike) {
    // Texts within a group are equal, texts of different groups are not, and null ends a group.
    // The lone byte B7 must equal the character U+00B7 written in UTF-8. The last two groups hold
    // one text each and serve only as near misses of LM358.
    const char* const groups[][4] = {
        {"LM358", "lm358", "Lm358   ", nullptr},
        {"Ａb", "ａB", "ａb ", nullptr},
        {"芯片", "芯片  ", nullptr, nullptr},
        {"", "   ", nullptr, nullptr},
        {"\xE4", "\xE4 ", nullptr, nullptr},
        {"\xB7x", "\xC2\xB7X", nullptr, nullptr},
        {"LM3580", nullptr, nullptr, nullptr},
        {" LM358", nullptr, nullptr, nullptr},
    };
    // The first text of each group already seen, with its hash, for comparison with the later
    // groups.
    std::vector<std::pair<std::string, std::int64_t>> firsts;
    for (const auto& group : groups) {
        ASSERT_NE(group[0], nullptr);
        for (int i = 1; i < 4 && group[i]; ++i) {
            // Asserted before the hashes, so that a fault in the comparison is not reported as one
            // of the hash.
            ASSERT_EQ(collation::Compare(group[0], group[i]), 0) << group[0] << " vs " << group[i];
            EXPECT_EQ(collation::KeyHash(group[0]), collation::KeyHash(group[i])) << group[0] << " vs " << group[i];
        }
        for (const auto& [text, hash] : firsts) {
            ASSERT_NE(collation::Compare(text, group[0]), 0);
            // Lookups would survive a collision, but a hash that gave the same number for
            // everything would pass the equal pairs and fail here.
            EXPECT_NE(hash, collation::KeyHash(group[0])) << text << " vs " << group[0];
        }
        // Added after the loop above, or the group would be compared with itself.
        firsts.emplace_back(group[0], collation::KeyHash(group[0]));
    }
}

// The pattern must cover the whole value: LM3_8 does not match LM358DR. An underscore takes one
// character, not one byte, as 运_芯片 shows. Brackets make a wildcard literal, and a bracket that is
// not closed stands for itself.
TEST(Collation, LikeHandlesWildcardsAndClasses) {
    struct Case {
        const char* value;
        const char* pattern;
        bool match;
    } cases[] = {
        {"LM358DR", "lm358%", true},
        {"LM358DR", "%358%", true},
        {"LM358DR", "LM3_8DR", true},
        {"LM358DR", "LM3_8", false},
        {"abc", "[a-c]bc", true},
        {"dbc", "[a-c]bc", false},
        {"abc", "[^a]bc", false},
        {"xbc", "[^a]bc", true},
        {"a_c", "a[_]c", true},
        {"abc", "a[_]c", false},
        {"50%", "50[%]", true},
        {"运放芯片", "%放%", true},
        {"运放芯片", "运_芯片", true},
        {"[x", "[x", true},
        {"", "%", true},
        {"abc", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collation::Like(c.value, c.pattern), c.match) << c.value << " like " << c.pattern;
}

class CollationSqlTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        s->ExecuteBatch("create table P (Pmodel varchar(50), q int) create index IX_P on P(Pmodel)");
        // Each q is a different digit, so sums and orderings below tell which rows took part.
        s->ExecuteBatch(
            "insert into P values('lm358',1) insert into P values('LM358 ',2) insert into P values('阿',3)"
            " insert into P values('啊',4) insert into P values('B',5) insert into P values('a',6)");
    }
};

TEST_F(CollationSqlTest, EqualityGroupingAndDistinctFoldCaseAndBlanks) {
    EXPECT_EQ(One("select count(*) from P where Pmodel='Lm358'"), "2");
    // Only the two spellings of lm358 form a group of two, and their q values 1 and 2 add up to 3.
    EXPECT_EQ(One("select sum(q) from P group by Pmodel having count(*)=2"), "3");
    // Six rows, less one for the pair that folds together.
    EXPECT_EQ(One("select count(*) from (select distinct Pmodel from P) d"), "5");
    EXPECT_EQ(One("select count(*) from P where Pmodel in ('LM358','x')"), "2");
    // The expression cannot be looked up in the index on Pmodel, so the comparison itself has to
    // fold the case.
    EXPECT_EQ(One("select count(*) from P where upper(Pmodel)+'' = 'lm358'"), "2");
}

// Joins meet every partner the collation holds equal, whichever way the
// engine seeks them (an index SQLite makes for the join among them).
TEST_F(CollationSqlTest, JoinsMeetPartnersThatDifferInCaseAndTrailingBlanks) {
    // LM358 has two partners in P, while 'b  ' and 'A' have one each, which makes the 4 expected
    // of each join below.
    s->ExecuteBatch("create table Q (Pmodel varchar(50), n varchar(10))"
                    " insert into Q values('LM358','x') insert into Q values('b  ','y') insert into Q values('A','z')");
    // The left joins count a column of the joined side, as count skips the nulls of rows without a
    // partner; count(*) there would include 阿 and 啊.
    const char* const joins[] = {
        "select count(Q.n) from P left join Q on P.Pmodel=Q.Pmodel",
        "select count(*) from P join Q on Q.Pmodel=P.Pmodel",
        "select count(P.q) from Q left join P on Q.Pmodel=P.Pmodel",
        "select count(g.c) from P left join (select Pmodel, count(*) c from Q group by Pmodel) g on P.Pmodel=g.Pmodel",
    };
    for (const char* sql : joins) EXPECT_EQ(One(sql), "4") << sql;
}

TEST_F(CollationSqlTest, OrderByPutsChineseInGbkOrderAfterLatin) {
    ResultSet r = s->Query("select q from P order by Pmodel, q");
    std::string order;
    for (const auto& row : r.rows) order += row[0].ToString();
    // a, B, the two lm358 in the order of q, then 啊 (4) before 阿 (3).
    EXPECT_EQ(order, "651243");
}

TEST_F(CollationSqlTest, LikeUsesTheCollationWithOrWithoutAPrefix) {
    EXPECT_EQ(One("select count(*) from P where Pmodel like 'LM3%'"), "2");
    EXPECT_EQ(One("select count(*) from P where Pmodel like '%m35%'"), "2");
    // The complement of the prefix search: six rows less the two that match.
    EXPECT_EQ(One("select count(*) from P where Pmodel not like 'lm%'"), "4");
    // The class takes exactly one character and ignores case, so it finds 'a' and 'B'.
    EXPECT_EQ(One("select count(*) from P where Pmodel like '[ab]'"), "2");
    // The pattern is put together by an expression instead of standing in the text as one literal.
    EXPECT_EQ(One("select count(*) from P where Pmodel like '%' + 'M' + '%'"), "2");
}

TEST_F(CollationSqlTest, ReplaceAndCharindexMatchWithoutCase) {
    // Both spellings are replaced, and the rest of the text stays as it was.
    EXPECT_EQ(One("select replace('LM358 lm358', 'lm', 'X')"), "X358 X358");
    EXPECT_EQ(One("select charindex('M3', 'lm358')"), "2");
    // Positions count characters from 1: 放 is the second character, though it begins at the fourth
    // byte in UTF-8.
    EXPECT_EQ(One("select charindex('放', '运放芯片')"), "2");
    EXPECT_EQ(One("select count(*) from P where charindex('m3', Pmodel) > 0"), "2");
}

}  // namespace
}  // namespace tsql::testing
