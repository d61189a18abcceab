// The library's own readings of numbers in definition files, and its line
// in the host program's daily log, as tables.
#include "reportlib/format/report_messages.h"
#include "reportlib/model/report_numbers.h"
#include "reportlib/tests/report_fixtures.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kest;

namespace {

TEST(ReportNumbers, IntegersInEveryFormTheDefinitionHolds) {
    // An empty value means the text is refused. Hexadecimal is read as a 32-bit pattern, so
    // $FFFFFFFF (4294967295) becomes -1, while decimal 2147483648 and the nine digits of
    // $100000000 are too large. Spaces around a number are dropped, but a bare sign or prefix is
    // no number.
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
    // Only the point separates decimals, so 6,35 is refused whatever the locale. A text beyond the
    // range of a double, such as 1e999, gives no value instead of infinity, and hexadecimal, which
    // IntegerOf takes, is refused here.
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
    // At midnight the time part is left out altogether and the colon follows the date.
    EXPECT_EQ(ReportLogLine(QStringLiteral("x"), QDateTime(day, QTime(0, 0))), QStringLiteral("2024-03-09：x\r\n"));
}

// The code page of the log lines is the library's own setting, read from the
// file beside the host program at every line; GBK when it says nothing usable.
TEST(ReportLog, TheLineIsWrittenInTheCodePageOfTheLibrarysSetting) {
    struct Page {
        QByteArray colon;  // the full-width colon after the time
        QByteArray text;   // "打印😀": "?" where the page lacks the character
    };
    const Page gbk{QByteArray::fromHex("a3ba"), QByteArray::fromHex("b4f2d3a13f")};
    const Page big5{QByteArray::fromHex("a147"), QByteArray::fromHex("a5b4a64c3f")};
    const Page utf8{QByteArray::fromHex("efbc9a"), QByteArray::fromHex("e68993e58db0f09f9880")};
    // Section and key match in any case, spaces around the value are ignored, and the bare number
    // 950 becomes CP950. An unknown page, an empty value, a commented-out key or one in another
    // section falls back to GBK.
    const struct {
        const char* ini;  // nullptr: no file
        const char* codePage;
        Page page;
    } cases[] = {
        {nullptr, "GBK", gbk},
        {"[System]\r\nCodePage=BIG5\r\n", "BIG5", big5},
        {"; 报表库\r\n[system]\r\n  codepage = 950 \r\n", "CP950", big5},
        {"[System]\nCodePage=UTF-8\n", "UTF-8", utf8},
        {"[System]\r\nCodePage=NO-SUCH-PAGE\r\n", "GBK", gbk},
        {"[System]\r\nCodePage=\r\n", "GBK", gbk},
        {"[System]\r\n;CodePage=UTF-8\r\n", "GBK", gbk},
        {"[Other]\r\nCodePage=UTF-8\r\n[System]\r\nAppTitle=x\r\n", "GBK", gbk},
    };
    const QDateTime at(QDate(2024, 3, 9), QTime(14, 5, 7));
    for (const auto& c : cases) {
        const char* what = c.ini ? c.ini : "no file";
        // A fresh folder for each case, so neither the setting nor the log of the one before is
        // found.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The QFile closes, and so flushes, at the end of this block, before the library reads the
        // setting.
        if (c.ini) {
            QFile ini(dir.filePath(QStringLiteral("KestReport.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.ini);
        }
        EXPECT_EQ(ReportCodePage(dir.path()), QByteArray(c.codePage)) << what;
        AppendReportLog(dir.path(), QStringLiteral("打印😀"), at);
        // The second line proves that the file is appended to, not rewritten.
        AppendReportLog(dir.path(), QStringLiteral("x"), at);
        QFile log(dir.filePath(QStringLiteral("20240309.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << what;
        const QByteArray time = "2024-03-09 14:05:07";
        const QByteArray expected = time + c.page.colon + c.page.text + "\r\n" + time + c.page.colon + "x\r\n";
        EXPECT_EQ(log.readAll().toHex(' '), expected.toHex(' ')) << what;
    }
}

TEST(ReportLog, AChineseLineReachesTheDailyLogInTheCodePage) {
    // The milliseconds make the text unique, so a line left in today's log by an earlier run can't
    // match.
    const QString text = QStringLiteral("打印失败 %1").arg(QDateTime::currentMSecsSinceEpoch());
    WriteReportLog(text);
    bool found = false;
    // Only the end is compared, since the time of writing isn't known exactly.
    for (const QString& line : kesttest::DailyLogLines()) found = found || line.endsWith(QStringLiteral("：") + text);
    EXPECT_TRUE(found);
}

}  // namespace
