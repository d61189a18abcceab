// A trade list whose query the service refuses tells the user why in an
// error box and keeps the same line in the daily log, as every window does.
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/text/text_codec.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

class ListFailureTest : public tradetest::TradeTest {
protected:
    // A log that cannot be opened reads as empty, so its size is 0 before the first entry. The
    // bytes are decoded from the ANSI code page, or the Chinese text would not match.
    static QString DailyLog() {
        QFile log(QString::fromStdString(GetAppDirectory()) + QDate::currentDate().toString("yyyyMMdd") + ".log");
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromStdString(rd::Utf8FromAnsi(log.readAll().toStdString()));
    }
};

// Each table is dropped only once its window is on screen, and messages is cleared after that, so
// the single message counted comes from the click on BtnFind.
TEST_F(ListFailureTest, ARefusedQueryIsShownAsAnErrorAndWrittenToTheDailyLog) {
    const struct {
        const char* windowClass;
        const char* table;
    } cases[] = {{"TOrder_QrySellForm", "SalesOrder"},
                 {"TOrder_QrystockForm", "InStockOrder"},
                 {"TOrder_QryJiagongForm", "JiaGongOrder"}};
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> list(modules::ModuleRegistry::Create(QString::fromLatin1(c.windowClass)));
        ASSERT_TRUE(list) << c.windowClass;
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        Exec(std::string("drop table ") + c.table);
        messages.clear();
        // The three windows share one log; searching from this offset keeps an earlier window's
        // entry from passing for this one's.
        const qsizetype logged = DailyLog().size();
        QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("BtnFind")), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1) << c.windowClass;
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("错误|"))) << messages[0].toStdString();
        // Takes all the text after the first bar, even when the reason itself contains bars.
        const QString reason = messages[0].section(QLatin1Char('|'), 1);
        EXPECT_TRUE(DailyLog().mid(logged).contains(QStringLiteral("：") + reason)) << c.windowClass;
    }
}

}  // namespace
