// The office lists on the list kit, opened by class name as the ribbon opens
// them, against a real data service: the first show fills the list, the
// add button a user clicks opens its dialog, and a list the service cannot
// read says why in an error box and keeps the same line in the daily log.
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/office/customers/customer_trace_manage_frm.h"
#include "CorvaClient/office/office/emp_plan_form.h"
#include "CorvaClient/office/office/entry_list_form.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/file_utils.h"
#include "remotedata/text/text_codec.h"
#include "testing/shell_fixture.h"
#include "testing/user_steps.h"

#include <QDate>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <memory>

namespace {

struct OfficeList {
    const char* windowClass;
    const char* rowInsert;  // one more row for the list
    const char* grid;
    const char* addButton;
    const char* addDialog;
    const char* table;
    // What a refused read says before the service's reason.
    const char* failurePrefix;
};

const OfficeList kLists[] = {
    {"TChargeItemQryfrm", "insert into Cag_Item(Pitem,CagOrIcm) values('房租',0)", "gridItem", "btn_addchargeitem",
     "TChargeItemfrm", "Cag_Item", "查询失败："},
    {"Tgonggaofrm", "insert into Gonggao(content,Createtime) values('周五盘点',getdate())", "grid", "btnadd",
     "Taddgongaoform", "Gonggao", "查询失败："},
    {"TEbankform",
     "insert into Ebank(BankGuid,Bankname,Accountname,Passport,Balance,REMARK) "
     "values('{B0000000-0000-0000-0000-000000000001}','工行','公司','6222',10,'')",
     "bankGrid", "cxButton1", "TAddbankfrm", "Ebank", "查询失败："},
    // The accounts and departments windows say the reason alone.
    {"TFrmdepart", "insert into UserDepart(DepartName) values('销售部')", "gridDepart", "btnAddDepart",
     "TDepartEditFrm", "UserDepart", ""},
    {"TEmpManageFrm", "insert into UserAccount(Username,RealName,UserType) values('li','李',0)", "UserGrid", "btnAdd",
     "TEmpEditFrm", "UserAccount", ""},
};

class OfficeListsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    std::unique_ptr<QWidget> Open(const OfficeList& list) {
        std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(QString::fromLatin1(list.windowClass)));
        if (window) window->resize(800, 500);
        return window;
    }
    // The rows of the list's grid (the grid's view carries its name); -1
    // while the list is closed.
    static int Rows(QWidget* window, const OfficeList& list) {
        auto* view = window->findChild<QTableView*>(QLatin1String(list.grid));
        auto* grid = view ? qobject_cast<TListGrid*>(view->parentWidget()) : nullptr;
        TClientDataSet* rows = grid ? grid->DataSet() : nullptr;
        return rows && rows->Active() ? rows->RecordCount() : -1;
    }
    static QString DailyLog() {
        QFile log(QString::fromStdString(GetAppDirectory()) + QDate::currentDate().toString("yyyyMMdd") + ".log");
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromStdString(rd::Utf8FromAnsi(log.readAll().toStdString()));
    }
};

TEST_F(OfficeListsTest, TheFirstShowFillsTheListAndTheAddButtonOpensItsDialog) {
    for (const OfficeList& list : kLists) {
        SCOPED_TRACE(list.windowClass);
        const int before = int(Count(std::string("select count(*) from ") + list.table));
        Exec(list.rowInsert);
        std::unique_ptr<QWidget> window = Open(list);
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The cash list reads on a timer started by the show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Rows(window.get(), list) == before + 1; }, 30000))
            << Rows(window.get(), list);

        QStringList opened;
        modal = [&](QWidget* w) {
            opened << QLatin1String(w->metaObject()->className());
            return int(QDialog::Rejected);
        };
        gui_test::ClickAsUser(window->findChild<QPushButton*>(QLatin1String(list.addButton)));
        modal = nullptr;
        EXPECT_EQ(opened, QStringList{QLatin1String(list.addDialog)});
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(Count(std::string("select count(*) from ") + list.table), before + 1) << "a cancelled add writes nothing";
    }
}

TEST_F(OfficeListsTest, AListTheServiceCannotReadSaysWhyAndLogsIt) {
    for (const OfficeList& list : kLists) {
        SCOPED_TRACE(list.windowClass);
        std::unique_ptr<QWidget> window = Open(list);
        ASSERT_TRUE(window);
        Exec(std::string("drop table ") + list.table);
        messages.clear();
        const qsizetype logged = DailyLog().size();
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 30000));
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        const QString expected = QStringLiteral("错误|") + QString::fromUtf8(list.failurePrefix);
        EXPECT_TRUE(messages[0].startsWith(expected)) << messages[0].toStdString();
        const QString reason = messages[0].section(QLatin1Char('|'), 1).mid(QString::fromUtf8(list.failurePrefix).size());
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.startsWith(QStringLiteral("查询失败"))) << reason.toStdString();
        EXPECT_TRUE(DailyLog().mid(logged).contains(reason));
        EXPECT_EQ(Rows(window.get(), list), -1) << "the list stays closed";
    }
}

// The lists read as their opener makes them (the follow-ups when shown, the
// plans and schedules at creation) say a refusal in the words each has
// always used.
TEST_F(OfficeListsTest, AListReadAsItOpensSaysWhyInItsOwnWordsAndLogsIt) {
    for (const char* table : {"customTrace", "tbl_plan", "tbl_Schedule"}) Exec(std::string("drop table ") + table);
    const struct {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> open;
        QString before;  // what the box says before the service's reason
    } cases[] = {
        {"follow-ups",
         [] {
             auto traces = std::make_unique<TCustomerTraceManageFrm>();
             traces->CustomerID = 1;
             traces->show();
             return std::unique_ptr<QWidget>(std::move(traces));
         },
         ""},
        {"own plans", [] { return std::unique_ptr<QWidget>(new TMyplanform); }, "查询失败："},
        {"managers' schedule", [] { return std::unique_ptr<QWidget>(new TScheMgrform); }, "查询失败："},
        {"department view", [] { return std::unique_ptr<QWidget>(new TEmpPlanForm); }, "查询失败："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const qsizetype logged = DailyLog().size();
        std::unique_ptr<QWidget> list = c.open();
        ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("错误|") + c.before)) << messages[0].toStdString();
        const QString reason = messages[0].section(QLatin1Char('|'), 1).mid(c.before.size());
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.startsWith(QStringLiteral("查询失败"))) << reason.toStdString();
        EXPECT_TRUE(DailyLog().mid(logged).contains(reason));
    }
}

}  // namespace
