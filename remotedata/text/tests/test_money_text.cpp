/*
 * Compares whole output strings for ordinary, negative, sub-fen and boundary amounts, then checks
 * that amounts out of range are refused with the exact message.
 */
#include "remotedata/text/money_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct MoneyCase {
    double amount;
    const char* text;
};

// The pairs 105000 and 1005000, and 101 and 100005000, fix where 零 is dropped or written between
// groups; 1.239 shows the cut toward zero.
TEST(MoneyToChineseCapital, Cases) {
    const MoneyCase cases[] = {
        {0, "零"},
        {0.001, "零元整"},
        {0.05, "伍分"},
        {0.5, "伍角整"},
        {1, "壹元整"},
        {10.05, "壹拾元零伍分"},
        {100.5, "壹佰元伍角整"},
        {101, "壹佰零壹元整"},
        {105000, "壹拾万伍仟元整"},
        {1005000, "壹佰万伍仟元整"},
        {100005000, "壹亿零伍仟元整"},
        {-1.5, "负壹元伍角整"},
        {-1.05, "负壹元零伍分"},
        {1.239, "壹元贰角叁分"},
        // Whole fen of the decimal amount, not of its binary neighbour.
        {19.99, "壹拾玖元玖角玖分"},
        {0.29, "贰角玖分"},
        {1.15, "壹元壹角伍分"},
        {4.35, "肆元叁角伍分"},
        {-0.29, "负贰角玖分"},
        {-0.001, "负零元整"},
        {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        {10000, "壹万元整"},
        {100000000, "壹亿元整"},
        {20.5, "贰拾元伍角整"},
    };
    for (const auto& c : cases) EXPECT_EQ(MoneyToChineseCapital(c.amount), c.text) << c.amount;
}

TEST(MoneyToChineseCapital, TooLargeOrNotANumber) {
    EXPECT_EQ(MoneyToChineseCapital(1e15), "壹仟万亿元整");  // 18 digits of fen
    // 1e16 needs 19 digits of fen, one more than allowed. ADD_FAILURE, unlike FAIL, lets the
    // remaining values run.
    for (double bad :
         {1e16, -1e16, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        try {
            MoneyToChineseCapital(bad);
            ADD_FAILURE() << bad;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "数值过大!") << bad;
        }
    }
}

}  // namespace
