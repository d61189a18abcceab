// Printing tried as a new user would, on a fresh install: the sales order
// window opened from the ribbon runs modally, its 打印 opens the preview of
// the default template that came with the database, 关闭 closes it, and 打印
// opens it again. Every click goes through the window system.
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"
#include "testing/user_steps.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using gui_test::ClickAsUser;
using gui_test::Exposed;

QWidget* Preview() {
    return gui_test::ShownPreview();
}

void ClosePreview() {
    gui_test::ClickPreviewClose(Preview());
}

class PrintAsUserTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        form = std::make_unique<TMainForm>();
        form->ApplyActionRights();
        modules::SetModalHandler(nullptr);  // the entry window is modal, as for the user
    }
    void TearDown() override {
        form.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(PrintAsUserTest, ANewSalesOrderPreviewsClosesAndPreviewsAgain) {
    ASSERT_TRUE(modules::Reports().loadError.isEmpty()) << modules::Reports().loadError.toStdString();
    ASSERT_FALSE(QFile::exists(ClientFolder() + "SellOrder.xml"));
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,CustomerType,AddUserID) "
         "values('{A}','HQ01','华强电子','王先生',1,1)");
    TOrder_AddSellForm* order = nullptr;
    QStringList pages;
    // The face of the split button 打印, away from its arrow.
    auto print = [&] { ClickAsUser(order->findChild<QToolButton*>("btnpreview"), QPoint(8, 8)); };
    gui_test::UserSteps user;
    user.Then(
            [&] {
                order = qobject_cast<TOrder_AddSellForm*>(QApplication::activeModalWidget());
                return Exposed(order) && !order->edtordernum->text().isEmpty();
            },
            [&] {
                ClickAsUser(order->EdtCode);
                QTest::keyClicks(order->EdtCode, QStringLiteral("HQ01"));
                QTest::keyClick(order->EdtCode, Qt::Key_Return);
                order->AppendLine({{"pmodel", "LM358DR"}, {"pproductor", "TI"}, {"pquantity", 10}, {"psellprice", 2.5}});
                print();
            })
        .Then(Preview,
              [&] {
                  pages << gui_test::PreviewPageText(Preview());
                  ClosePreview();
              })
        .Then([] { return !Preview(); }, print)
        .Then(Preview,
              [&] {
                  pages << gui_test::PreviewPageText(Preview());
                  ClosePreview();
              })
        .Then([] { return !Preview(); }, [&] { ClickAsUser(order->findChild<QPushButton*>("BtnClose")); });
    user.Start(30000, gui_test::CloseEveryWindow);
    form->RunAction("actsellorder");
    EXPECT_TRUE(user.Done()) << user.Left() << " steps left; " << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pages, QStringList(2, QStringLiteral("第 1 / 1 页"))) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(ClientFolder() + "SellOrder.xml")) << "the default template of the database";
    QFile data(ClientFolder() + "SellOrderpro.xml");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(data.readAll()).contains("<Customer>华强电子</Customer>"));
}

}  // namespace
