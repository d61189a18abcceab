// The entry windows as the users reach them: from the ribbon's actions, and
// from another window by class name, against a real data service.
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "testing/shell_fixture.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The main form is rebuilt for each test, and the report calls are put back afterwards because a
// test may replace one of them.
class RibbonWindowsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // modules::Reports() is shared by the whole process. This copy is taken before a test can
        // swap ReportPreview, whose replacement captures the test's local variables and must not
        // outlive it.
        savedReports = modules::Reports();
        LogIn();
        CustomerList.Clear();
        ProviderList.Clear();
        form = std::make_unique<TMainForm>();
        form->ApplyActionRights();
    }
    // The form goes before the base fixture is torn down, and the report calls are restored
    // whatever the test did to them.
    void TearDown() override {
        form.reset();
        modules::Reports() = savedReports;
        ShellTest::TearDown();
    }
    std::unique_ptr<TMainForm> form;
    modules::ReportCalls savedReports;
};

TEST_F(RibbonWindowsTest, EachActionOpensItsWindowInTheModeItSets) {
    struct Case {
        const char* action;
        const char* window;
        const char* property;
        int value;
    };
    // Customers and providers share one window class, so only CustomType, 1 or 2, tells those two
    // actions apart.
    const Case cases[] = {{"actsellorder", "TOrder_AddSellForm", "opertype", OTAdd},
                          {"actbuyorder", "TOrder_addStockForm", "opertype", OTAdd},
                          {"actquoteCustom", "TQuotePriceInputFrm", "opertype", OTAdd},
                          {"actquoteMine", "TquotemypriceFrm", "opertype", OTAdd},
                          {"actCustomerAdd", "TCustomerEditFrm", "CustomType", 1},
                          {"actProviderAdd", "TCustomerEditFrm", "CustomType", 2}};
    for (const Case& c : cases) {
        QString opened;
        QVariant value;
        // The handler is given the window in place of a modal run. Class name and property are
        // copied out here, while the window surely exists, and Rejected ends it as a cancelled
        // entry.
        modal = [&](QWidget* w) {
            opened = QString::fromLatin1(w->metaObject()->className());
            value = w->property(c.property);
            return int(QDialog::Rejected);
        };
        form->RunAction(QString::fromLatin1(c.action));
        EXPECT_EQ(opened, c.window) << c.action;
        EXPECT_EQ(value.toInt(), c.value) << c.action;
    }
    // No action is run for these three windows; it is only checked that they can be found by class
    // name.
    EXPECT_TRUE(modules::ModuleRegistry::IsRegistered("TOrder_AddJiagongForm"));
    EXPECT_TRUE(modules::ModuleRegistry::IsRegistered("TChoseCustomerForm"));
    EXPECT_TRUE(modules::ModuleRegistry::IsRegistered("Tchoseexpressfrm"));
}

// The handler is entered twice, once for the order window and again, nested inside it, for the
// customer picker that the click on EdtCodeButton opens.
TEST_F(RibbonWindowsTest, ANewSalesOrderFromTheRibbonIsPickedFilledSavedAndPreviewed) {
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,CustomerType,AddUserID) "
        "values('{A}','HQ01','华强电子','王先生',1,1)");
    QFile tpl(ClientFolder() + "SellOrder.xml");
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    // An almost empty template is enough, because the replaced ReportPreview only records its
    // third argument and draws nothing.
    tpl.write("<Report/>");
    tpl.close();
    QStringList previews;
    modules::Reports().ReportPreview = [&](const QString&, const QString&, const QString& d) { previews << d; };
    modal = [&](QWidget* w) {
        // A child named CompanyList marks the picker. This check comes first, since anything that
        // is neither picker nor order window is rejected further down.
        if (auto* picker = w->findChild<QListWidget*>("CompanyList")) {
            // The user picks the customer in the picker the order window opened.
            QMetaObject::invokeMethod(w, "FindBtnClick");
            picker->setCurrentRow(0);
            // The slots are invoked directly, as no mouse is involved. The row has to be current
            // before the click and the double click that picks it.
            QMetaObject::invokeMethod(w, "CompanyListClick");
            QMetaObject::invokeMethod(w, "CompanyListDblClick");
            return int(QDialog::Accepted);
        }
        auto* order = qobject_cast<TOrder_AddSellForm*>(w);
        if (!order) return int(QDialog::Rejected);
        // The handler replaces the modal run, so it shows the window itself. The loop below then
        // gives the number up to 500 waits of 10 ms, about five seconds, to arrive.
        order->show();
        // The number comes when the window has been shown.
        for (int i = 0; i < 500 && order->edtordernum->text().isEmpty(); ++i) QTest::qWait(10);
        EXPECT_FALSE(order->edtordernum->text().isEmpty());
        order->findChild<QToolButton*>("EdtCodeButton")->click();
        EXPECT_EQ(order->EdtCode->text(), "HQ01");
        EXPECT_EQ(order->edtName->text(), "华强电子");
        order->AppendLine({{"pmodel", "LM358DR"}, {"pproductor", "TI"}, {"pquantity", 10}, {"psellprice", 2.5}});
        // This one click has to both save and preview: the counts after RunAction expect one order
        // with one line, and previews exactly one entry.
        order->findChild<QPushButton*>("btnquickprint")->click();
        return order->modalResult;
    };
    form->RunAction("actsellorder");
    EXPECT_EQ(Count("select count(*) from SalesOrder where CompanyCode='HQ01'"), 1);
    EXPECT_EQ(Count("select count(*) from SalesOrderDetail"), 1);
    ASSERT_EQ(previews.size(), 1);
}

// The calling window needs no header of the order form: it sets properties and invokes methods by
// name. Old data is cleared first, then the line and customer go in, and PrepareNew comes last, so
// it must leave what was filled in untouched.
TEST_F(RibbonWindowsTest, AnotherWindowFillsTheOrderByClassNameAndTheUserSavesIt) {
    QWidget* w = modules::ModuleRegistry::Create("TOrder_AddSellForm");
    ASSERT_TRUE(w);
    w->setProperty("opertype", int(OTAdd));
    QMetaObject::invokeMethod(w, "ClearAllData");
    // The extra parentheses around the map keep its commas from splitting the Q_ARG macro's
    // arguments. The key is written Psellprice here and read back as psellprice below.
    QMetaObject::invokeMethod(w, "AppendLine",
                              Q_ARG(QVariantMap, (QVariantMap{{"pmodel", "NE555"},
                                                              {"pquantity", 100},
                                                              {"Pprice", 12.5},
                                                              {"Psellprice", 12.5},
                                                              {"CompanyCode", "SUP1"}})));
    QMetaObject::invokeMethod(w, "SetHeaderText", Q_ARG(QString, "EdtCode"), Q_ARG(QString, "NEW9"));
    QMetaObject::invokeMethod(w, "SetHeaderText", Q_ARG(QString, "edtName"), Q_ARG(QString, "新客户"));
    QMetaObject::invokeMethod(w, "PrepareNew");
    auto* order = qobject_cast<TOrder_AddSellForm*>(w);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->LineText(0, "psellprice"), "12.5");
    // 100 pieces at 12.5 give 1250.
    EXPECT_EQ(order->edtneed->text(), "1250");
    order->findChild<QPushButton*>("BtnSubmit")->click();
    EXPECT_EQ(Count("select count(*) from SalesOrder where CompanyCode='NEW9'"), 1);
    // NEW9 was not in the customer table before, so saving the order also has to create the
    // customer.
    EXPECT_EQ(Count("select count(*) from Customer where CompanyCode='NEW9'"), 1);
    delete w;
}

}  // namespace

namespace {

// A filled order as the users see it; CORVA_SCREENSHOT names a file to keep
// the picture in (the README's screenshot is made this way under Xvfb).
TEST_F(RibbonWindowsTest, AFilledOrderIsDrawnWithItsTotals) {
    // The customer is stored before the code is typed into the window, and its name is left for
    // the window to find, since only EdtCode is set below.
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,Phone,Address,CustomerType,Xingyong,"
        "AddUserID) values('{A}','SZ-HQ01','深圳华强电子有限公司','王先生','0755-83216688','深圳市福田区华强北路',1,"
        "50000,1)");
    TOrder_AddSellForm order;
    order.resize(1280, 720);
    order.show();
    order.PrepareNew();
    order.EdtCode->setText("SZ-HQ01");
    order.EdtRate->setText("13");
    order.EdtFreight->setText("20");
    const QVariantMap lines[] = {{{"pmodel", "STM32F103C8T6"},
                                  {"pproductor", "ST"},
                                  {"ppackage", "LQFP48"},
                                  {"pproductdate", "23+"},
                                  {"pquantity", 200},
                                  {"psellprice", 6.8},
                                  {"punit", "PCS"},
                                  {"storelocation", "A-03"}},
                                 {{"pmodel", "LM358DR"},
                                  {"pproductor", "TI"},
                                  {"ppackage", "SOIC8"},
                                  {"pproductdate", "22+"},
                                  {"pquantity", 1000},
                                  {"psellprice", 0.35},
                                  {"punit", "PCS"},
                                  {"storelocation", "B-11"}},
                                 {{"pmodel", "AMS1117-3.3"},
                                  {"pproductor", "AMS"},
                                  {"ppackage", "SOT223"},
                                  {"pproductdate", "23+"},
                                  {"pquantity", 500},
                                  {"psellprice", 0.42},
                                  {"punit", "PCS"},
                                  {"storelocation", "B-02"}}};
    // The rate and freight are already in place when the lines arrive, so the total has to take
    // them in as the lines are added.
    for (const QVariantMap& line : lines) order.AppendLine(line);
    order.Remark->setPlainText("月底前送货，含税价");
    // Pending events are handled first, so the total and the picture reflect the finished order.
    QCoreApplication::processEvents();
    // The lines come to 200 × 6.8 + 1000 × 0.35 + 500 × 0.42 = 1920. The rate of 13 percent raises
    // that to 2169.6, and the freight of 20, added after the rate, gives 2189.6.
    EXPECT_EQ(order.edtneed->text(), "2189.6");
    const QImage shot = order.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (qEnvironmentVariableIsSet("CORVA_SCREENSHOT")) shot.save(qEnvironmentVariable("CORVA_SCREENSHOT"));
}

}  // namespace

namespace {

// The system template of the sales order: the customer and the order's
// number and total on the page.
const char* kSellTemplate =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><Root><PageSet><PageSize>9</PageSize></PageSet><XmlTitle>"
    "<Height>200</Height><Childs>"
    "<Child CtrlType=\"StaticText\"><Name>Customer</Name><Left>10</Left><Top>10</Top><Width>300</Width>"
    "<Height>20</Height></Child>"
    "<Child CtrlType=\"StaticText\"><Name>OrderCode</Name><Left>10</Left><Top>40</Top><Width>300</Width>"
    "<Height>20</Height></Child>"
    "<Child CtrlType=\"StaticText\"><Name>NumAmount</Name><Left>10</Left><Top>70</Top><Width>300</Width>"
    "<Height>20</Height></Child>"
    "</Childs></XmlTitle></Root>";

// Here the real report library draws the preview, so the test first makes sure it loaded. The
// template goes into the client folder before the order is printed.
TEST_F(RibbonWindowsTest, ASavedOrderIsPreviewedByTheReportLibrary) {
    ASSERT_TRUE(modules::Reports().loadError.isEmpty()) << modules::Reports().loadError.toStdString();
    svctest::PutFile((ClientFolder() + "SellOrder.xml").toStdString(), kSellTemplate);
    QStringList previewPages;
    QTimer watcher;
    // The timer acts as the user who closes the preview. It is started before the print call so
    // that it can still fire if that call runs an event loop until the window is closed.
    watcher.callOnTimeout([&] {
        // The preview is known only by its object name. A closed window is no longer visible, so
        // later ticks pass over it.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("PreviewForm") && window->isVisible()) {
                if (auto* page = window->findChild<QLabel*>(QStringLiteral("PageLabel")))
                    previewPages << page->text().trimmed();
                window->close();
            }
    });
    watcher.start(10);
    TOrder_AddSellForm order;
    order.PrepareNew();
    order.EdtCode->setText("HQ01");
    order.edtName->setText("华强电子");
    order.AppendLine({{"pmodel", "LM358DR"}, {"pquantity", 10}, {"psellprice", 2.5}});
    order.btnquickprintClick();
    // The preview may also appear after the call has returned, so up to about five more seconds
    // are allowed before the watcher is stopped.
    for (int i = 0; i < 500 && previewPages.isEmpty(); ++i) QTest::qWait(10);
    watcher.stop();
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 1);
    ASSERT_FALSE(previewPages.isEmpty()) << messages.join("\n").toStdString();
    QFile data(ClientFolder() + "SellOrderpro.xml");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    // The data file written for the report carries the order's total, 10 × 2.5 = 25, under the
    // same name as the template's NumAmount field.
    EXPECT_TRUE(data.readAll().contains("<NumAmount>25</NumAmount>"));
}

}  // namespace

namespace {

// The stock query hands its selected rows over with the stock's field names.
TEST_F(RibbonWindowsTest, StockRowsBecomeLinesOfTheNewDocuments) {
    // Both a selling price and a cost price are given, and they differ, so the amounts below show
    // which one each document took.
    const QVariantMap first{{"StockID", "7"},   {"PModel", "NE555"}, {"PQuantity", "300"},
                            {"PPrice", "12.5"}, {"PCostPrice", "8"}, {"CompanyCode", "SUP1"}};
    const QVariantMap second{{"StockID", "8"}, {"PModel", "LM358"},   {"PQuantity", "40"},
                             {"PPrice", "1"},  {"PCostPrice", "0.6"}, {"CompanyCode", "SUP2"}};
    // All three windows are driven by the same two calls and checked through their common base,
    // TOrderEntryForm.
    for (const char* cls : {"TOrder_AddSellForm", "TOrder_addStockForm", "TOrder_AddJiagongForm"}) {
        std::unique_ptr<QWidget> w(modules::ModuleRegistry::Create(cls));
        ASSERT_TRUE(w) << cls;
        QMetaObject::invokeMethod(w.get(), "ClearAllData");
        QMetaObject::invokeMethod(w.get(), "AddStockLine", Q_ARG(QVariantMap, first));
        QMetaObject::invokeMethod(w.get(), "AddStockLine", Q_ARG(QVariantMap, second));
        auto* doc = qobject_cast<TOrderEntryForm*>(w.get());
        ASSERT_TRUE(doc) << cls;
        EXPECT_EQ(doc->LineCount(), 2) << cls;
        EXPECT_EQ(doc->LineText(0, "pmodel"), "NE555") << cls;
        EXPECT_EQ(doc->LineText(0, "pquantity"), "300") << cls;
        if (QString(cls) == "TOrder_addStockForm") {
            // Each added row overwrites the supplier, so SUP2 from the second row replaces SUP1.
            EXPECT_EQ(doc->findChild<QLineEdit*>("EdtCode")->text(), "SUP2") << "the last row's supplier";
            // A purchase is valued at cost: 300 × 8 = 2400.
            EXPECT_EQ(doc->LineText(0, "PaymentAmount"), "2400");
        } else {
            EXPECT_EQ(doc->LineText(0, "psellprice"), "12.5") << cls;
            // The other documents use the selling price: 300 × 12.5 = 3750.
            EXPECT_EQ(doc->LineText(0, "PayMentAmount"), "3750") << cls;
        }
        // The second row adds 40 × 1 to the first row's 3750, giving 3790.
        if (QString(cls) == "TOrder_AddSellForm")
            EXPECT_EQ(doc->findChild<QLineEdit*>("edtneed")->text(), "3790") << "the total of both lines";
    }
}

}  // namespace
