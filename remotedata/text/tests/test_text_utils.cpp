/*
 * Table-driven checks of the splitting, searching and small text routines. The three splitters
 * differ mainly in how they treat empty and blank pieces, so similar inputs appear in each table
 * with different results. Inputs with Chinese characters check that multi-byte text is cut and
 * counted correctly.
 */
#include "remotedata/text/text_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Parts = std::vector<std::string>;

// Shared by SplitText and RegexSplitText; for the latter, separator holds a regular expression.
struct SplitCase {
    const char* text;
    const char* separator;
    Parts parts;
};

// A wholly blank text gives no parts at all, yet an empty piece beside a separator is kept. An
// empty separator leaves the text in one part.
TEST(SplitText, Cases) {
    const SplitCase cases[] = {
        {"", ",", {}},
        {"  \t ", ",", {}},
        {"abc", ",", {"abc"}},
        {"a,b,", ",", {"a", "b", ""}},
        {",a", ",", {"", "a"}},
        {"a, b ,c", ",", {"a", " b ", "c"}},
        {"a||b|c", "||", {"a", "b|c"}},
        {"a,b", "", {"a,b"}},
        {"型号|品牌|封装", "|", {"型号", "品牌", "封装"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitText(c.text, c.separator), c.parts) << c.text << " at " << c.separator;
}

// Unlike SplitText, an empty text gives one empty piece. A match at the very end also leaves an
// empty piece, as in "a1b22c333".
TEST(RegexSplitText, PiecesBetweenTheMatches) {
    const SplitCase cases[] = {
        {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {",a", ",", {"", "a"}},
        {"LM358  NE555\tTL431", "\\s+", {"LM358", "NE555", "TL431"}},
        {"a1b22c333", "[0-9]+", {"a", "b", "c", ""}},
        {"型号;品牌；封装", "；|;", {"型号", "品牌", "封装"}},
        {"abc", "x*", {"abc"}},  // matches of nothing cut nothing
        {"a-b", "^-|-", {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegexSplitText(c.text, c.separator), c.parts) << c.text << " at " << c.separator;
}

// The message must contain the offending expression in quotes.
TEST(RegexSplitText, AnInvalidExpressionIsRefusedByName) {
    try {
        RegexSplitText("a(b", "(");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"(\""), std::string::npos) << e.what();
    }
}

// Only the piece after the last separator is dropped when blank: "a,b,  " gives two pieces, while
// "," keeps the empty one in front of it.
TEST(SplitTextToList, EmptyPiecesStayButABlankRestIsDropped) {
    const struct {
        const char* text;
        char separator;
        Parts parts;
    } cases[] = {
        {"a  b", ' ', {"a", "", "b"}},
        {"a b ", ' ', {"a", "b"}},
        {"a,b,  ", ',', {"a", "b"}},
        {"", ',', {}},
        {",", ',', {""}},
        {"x", ',', {"x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitTextToList(c.text, c.separator), c.parts) << c.text;

    // A list that already has entries is replaced, not extended.
    Parts list{"old"};
    SplitTextToList("p,q", list, ',');
    EXPECT_EQ(list, (Parts{"p", "q"}));
}

// Positions count from 1, and 0 means not found; an empty search text also counts as not found.
TEST(TextPos, Cases) {
    const struct {
        const char* sub;
        const char* text;
        bool ignoreCase;
        int position;
    } cases[] = {
        {"b", "abc", false, 2},
        {"B", "abc", false, 0},
        {"B", "abc", true, 2},
        {"select", "SELECT * from x", true, 1},
        {"z", "abc", true, 0},
        {"", "abc", false, 0},
        {"库存", "查询库存表", false, 3},  // characters, not bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextPos(c.sub, c.text, c.ignoreCase), c.position) << c.sub << " in " << c.text;
}

TEST(SmallTextRoutines, KeepDigitsAndIfThen) {
    EXPECT_EQ(KeepDigits("CK20240305-0012"), "202403050012");
    EXPECT_EQ(KeepDigits("无数字"), "");
    EXPECT_EQ(IfThenText(true, "是", "否"), "是");
    EXPECT_EQ(IfThenText(false, "是", "否"), "否");
}

// The name is cut at its first dot, so "a.b.xls" gives "a" and ".hidden" gives nothing. Dots in
// directory names do not matter.
TEST(FileNameWithoutExt, Cases) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/u/import/a.b.xls", "a"},  {"/home/u/README", "README"}, {"stock.csv", "stock"},
        {"/home/u.d/noext", "noext"},     {"/home/u/.hidden", ""},      {"/home/u/", ""},
        {"/home/u/报价单.xls", "报价单"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNameWithoutExt(c.path), c.name) << c.path;
}

// Leading zeros are accepted and the part is still judged as decimal, so "010" passes while
// "0000000000300" fails for its value, not its length.
TEST(IsDottedIPv4, Cases) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"127.0.0.1", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"010.001.0.00", true},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1..2.3", false},
        {"server01", false},
        {"1.2.3.4.", false},
        {".1.2.3", false},
        {"1.2.3.-4", false},
        {" 1.2.3.4", false},
        {"0000000000300.1.1.1", false},
        {"", false},
        {"1.2.3.4a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDottedIPv4(c.text), c.valid) << c.text;
}

}  // namespace
