/*
 * Checks how svc::RegexSplitText cuts a text at the matches of an expression, and that an invalid
 * expression throws.
 */
#include "service_helpers.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct SplitCase {
    std::string text, expression;
    std::vector<std::string> pieces;
};

TEST(RegexSplitText, GivesThePiecesBetweenTheMatches) {
    // A match at the very end still yields an empty last piece, while x*, which finds only empty
    // matches in abc, cuts nothing.
    const SplitCase cases[] = {
        {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"ID;Model;;Qty", ";", {"ID", "Model", "", "Qty"}},
        {"a1b22c", "[0-9]+", {"a", "b", "c"}},
        {"张三，李四", "，", {"张三", "李四"}},
        {"abc", "x*", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(svc::RegexSplitText(c.text, c.expression), c.pieces) << c.text;
}

TEST(RegexSplitText, ABrokenExpressionIsAnError) {
    EXPECT_THROW(svc::RegexSplitText("a(b", "("), std::regex_error);
}

}  // namespace
