// An office list whose rows the service refuses tells the user why in an
// error box, in the words that list has always used, and keeps the same line
// in the daily log.
#include "CorvaClient/office/accounts/frm_depart.h"
#include "CorvaClient/office/customers/customer_trace_manage_frm.h"
#include "CorvaClient/office/office/emp_plan_form.h"
#include "CorvaClient/office/office/entry_list_form.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/text/text_codec.h"
#include "testing/shell_fixture.h"

#include <QDate>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class OfficeListFailureTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    static QString DailyLog() {
        QFile log(QString::fromStdString(GetAppDirectory()) + QDate::currentDate().toString("yyyyMMdd") + ".log");
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromStdString(rd::Utf8FromAnsi(log.readAll().toStdString()));
    }
};

TEST_F(OfficeListFailureTest, ARefusedListIsToldInItsOwnWordsAndWrittenToTheDailyLog) {
    for (const char* table : {"UserDepart", "customTrace", "tbl_plan", "tbl_Schedule"})
        Exec(std::string("drop table ") + table);
    // Each list opened as its opener opens it, which reads its rows.
    const struct {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> open;
        QString before;  // what the box says before the service's reason
    } cases[] = {
        {"departments",
         [] {
             auto departs = std::make_unique<TFrmdepart>();
             departs->show();
             // The departments are read a moment after the show.
             while (departs->tmronshow->isActive()) QTest::qWait(10);
             return std::unique_ptr<QWidget>(std::move(departs));
         },
         ""},
        {"follow-ups",
         [] {
             auto traces = std::make_unique<TCustomerTraceManageFrm>();
             traces->CustomerID = 1;
             traces->show();
             return std::unique_ptr<QWidget>(std::move(traces));
         },
         ""},
        {"own plans", [] { return std::unique_ptr<QWidget>(new TMyplanform); }, "查询失败："},
        {"managers' schedule", [] { return std::unique_ptr<QWidget>(new TScheMgrform); },
         "查询失败："},
        {"department view", [] { return std::unique_ptr<QWidget>(new TEmpPlanForm); }, "查询失败："},
    };
    for (const auto& c : cases) {
        messages.clear();
        const qsizetype logged = DailyLog().size();
        std::unique_ptr<QWidget> list = c.open();
        ASSERT_EQ(messages.size(), 1) << c.what << ": " << messages.join("\n").toStdString();
        const QString text = messages[0].section(QLatin1Char('|'), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("错误|") + c.before)) << messages[0].toStdString();
        EXPECT_GT(text.size(), c.before.size()) << c.what << ": the service's reason is given";
        if (c.before.isEmpty()) EXPECT_FALSE(text.startsWith(QStringLiteral("查询失败"))) << c.what;
        EXPECT_TRUE(DailyLog().mid(logged).contains(text)) << c.what;
    }
}

}  // namespace
