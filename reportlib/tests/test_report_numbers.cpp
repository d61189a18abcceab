// The library's own readings of numbers in definition files, and its line
// in the host program's daily log, as tables.
#include "reportlib/format/report_messages.h"
#include "reportlib/model/report_numbers.h"
#include "reportlib/tests/report_fixtures.h"

#include <QApplication>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace kest;

namespace {

TEST(ReportNumbers, IntegersInEveryFormTheDefinitionHolds) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12},           {" -7 ", -7},           {"+3", 3},
        {"$FF", 255},         {"0x10", 16},           {"$FFFFFFFF", -1},
        {"-$1", -1},          {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"2147483648", {}},   {"$100000000", {}},      {"", {}},
        {"  ", {}},           {"1.5", {}},            {"12a", {}},
        {"$", {}},            {"0x", {}},             {"-", {}},
        {"١٢", {}},  // digits of another script are no part of the format
    };
    for (const auto& c : cases) EXPECT_EQ(IntegerOf(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ReportNumbers, DecimalsWithAPointWhateverTheLocale) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"6.35", 6.35},   {" 210 ", 210.0}, {"-0.5", -0.5}, {"+2", 2.0},  {"1e3", 1000.0}, {"2.5E-1", 0.25},
        {"7.", 7.0},      {".5", 0.5},      {"6,35", {}},   {"", {}},     {".", {}},       {"1e", {}},
        {"1.2.3", {}},    {"abc", {}},      {"1e999", {}},  {"0x10", {}}, {"inf", {}},     {"nan", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberOf(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ReportLog, TheLineIsTheTimeAFullWidthColonAndTheText) {
    const QDate day(2024, 3, 9);
    EXPECT_EQ(ReportLogLine(QStringLiteral("Print Error 无打印机"), QDateTime(day, QTime(14, 5, 7))),
              QStringLiteral("2024-03-09 14:05:07：Print Error 无打印机\r\n"));
    EXPECT_EQ(ReportLogLine(QStringLiteral("x"), QDateTime(day, QTime(0, 0))), QStringLiteral("2024-03-09：x\r\n"));
}

TEST(ReportLog, AChineseLineReachesTheDailyLogInTheCodePage) {
    const QString text = QStringLiteral("打印失败 %1").arg(QDateTime::currentMSecsSinceEpoch());
    WriteReportLog(text);
    bool found = false;
    for (const QString& line : kesttest::DailyLogLines()) found = found || line.endsWith(QStringLiteral("：") + text);
    EXPECT_TRUE(found);
}

}  // namespace
