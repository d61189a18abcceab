// The ribbon buttons of orders before goods move, inquiries, paste entry and
// product sharing, clicked by a clerk who holds their rights: each is
// enabled and opens its window, and the dialogs among them do their job from
// there. The stock query's marketplace box docks one tab per marketplace.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/shell/ribbon.h"
#include "CorvaClient/trade/market/hqew_qry_form.h"
#include "CorvaClient/trade/market/stock_share_frm.h"
#include "CorvaClient/trade/paste/order_paste_form.h"
#include "CorvaClient/trade/quote/quote_price_output_form.h"
#include "testing/temp_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <filesystem>

namespace {

// The browser runs as root in the test machines and has no graphics card.
const bool kBrowserFlags = [] {
    // Flags already set in the environment win. This runs while static objects are initialised,
    // before the browser engine starts and reads the variable.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // The value has no meaning; it gives the constant an initialiser, and so the code above a time
    // to run.
    return true;
}();

// One row per ribbon button. The table supplies the clerk's rights in `SetUp` and the cases of
// both the enabled and the disabled test, so a new row is covered by all three.
struct RibbonCase {
    const char* action;
    const char* window;
    bool tab;  // docked as a tab rather than shown modally
    bool governed = true;  // enabled by a right of its name
};
// The last row alone sets `governed` to false; the others keep the default of true.
const RibbonCase kRibbonCases[] = {
    {"actdingbuyorder", "TDingBuyForm", false},        {"actdingbuyqry", "TDingBuyQryForm", true},
    {"actDingsellOrder", "TDingSellForm", false},      {"actdingsellqry", "TDingSellQryForm", true},
    {"actQuoteQry", "TQuotePriceQryForm", true},       {"actquoteImport", "TQuotePriceImportForm", false},
    {"actquoteOutput", "TQuotePriceOutputForm", false}, {"actSellimport", "TOrderSellPasteForm", false},
    {"actStockShare", "TStockShareFrm", false, false},
};

class TradeRibbonFlowTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        QStringList actions;
        // The rights are named after the actions, so the clerk holds exactly what the table lists.
        for (const RibbonCase& c : kRibbonCases) actions << QLatin1String(c.action);
        AddClerk("clerk", actions, {});
    }
    // The ribbon's button of the action, its tab brought up by a click on
    // the tab's title.
    QToolButton* RibbonButton(const char* action) {
        // Needs a main window, so `StartAs` has to come before the first call.
        TRibbon* ribbon = main_->Ribbon();
        // The index is kept because it serves both the page searched and the tab title clicked.
        for (int i = 0; i < ribbon->count(); ++i)
            for (QToolButton* button : ribbon->widget(i)->findChildren<QToolButton*>())
                if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(action)) {
                    // Brings the button's page to the front first, since the caller is going to
                    // click the button. The function gives null if no page has the action.
                    QTest::mouseClick(ribbon->tabBar(), Qt::LeftButton, {}, ribbon->tabBar()->tabRect(i).center());
                    return button;
                }
        return nullptr;
    }
    // Clicks the action's ribbon button; a modal window it opens is run by
    // `act` (shown, then closed as the user leaves it).
    template <class Dialog>
    void ClickWithDialog(const char* action, std::function<void(Dialog&)> act) {
        // Set once `act` is through, so a click that opens nothing or another type of window is
        // reported.
        bool ran = false;
        modal = [&](QWidget* w) {
            auto* dialog = qobject_cast<Dialog*>(w);
            if (!dialog) return int(QDialog::Rejected);
            dialog->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            act(*dialog);
            ran = true;
            dialog->hide();
            // Accepted is returned whatever `act` did, so a test has to judge success by the
            // stored data or files.
            return int(QDialog::Accepted);
        };
        QToolButton* button = RibbonButton(action);
        ASSERT_NE(button, nullptr) << action;
        ASSERT_TRUE(button->isEnabled()) << action;
        QTest::mouseClick(button, Qt::LeftButton);
        // The handler refers to local variables of this call and must not outlive it.
        modal = nullptr;
        // A failed ASSERT leaves this helper, not the test that called it; that test goes on to
        // its own checks.
        ASSERT_TRUE(ran) << action;
    }
};

TEST_F(TradeRibbonFlowTest, EachButtonIsEnabledForAClerkWithItsRightAndOpensItsWindow) {
    StartAs("clerk", "pw");
    for (const RibbonCase& c : kRibbonCases) {
        QString opened;
        // Rejects each modal window at once and keeps its name. Without that the click would wait
        // on an open dialog.
        modal = [&](QWidget* w) {
            opened = w->objectName();
            return int(QDialog::Rejected);
        };
        QToolButton* button = RibbonButton(c.action);
        ASSERT_NE(button, nullptr) << c.action;
        EXPECT_TRUE(button->isEnabled()) << c.action;
        QTest::mouseClick(button, Qt::LeftButton);
        modal = nullptr;
        // A docked window does not pass through the handler, so it is looked up by name among the
        // windows the main window keeps.
        if (c.tab) {
            QWidget* window = main_->KeptWindow(QLatin1String(c.window));
            ASSERT_NE(window, nullptr) << c.action;
            QWidget* shown = main_->Formpage()->currentWidget();
            // The current page may be the window itself or a container around it; both count as
            // docked in front.
            EXPECT_TRUE(shown == window || shown->isAncestorOf(window)) << c.action;
        } else {
            EXPECT_EQ(opened, c.window) << c.action;
        }
    }
}

TEST_F(TradeRibbonFlowTest, AClerkWithoutTheRightsFindsTheButtonsDisabled) {
    // A second user with no rights, because the clerk from `SetUp` holds them all.
    AddClerk("guest", {}, {});
    StartAs("guest", "pw");
    for (const RibbonCase& c : kRibbonCases) {
        QToolButton* button = RibbonButton(c.action);
        ASSERT_NE(button, nullptr) << c.action;
        // Sharing a product needs no right: everybody may ask for help selling.
        EXPECT_EQ(button->isEnabled(), !c.governed) << c.action;
    }
}

TEST_F(TradeRibbonFlowTest, AProductIsSharedFromTheRibbon) {
    StartAs("clerk", "pw");
    ClickWithDialog<TStockShareFrm>("actStockShare", [](TStockShareFrm& d) {
        const std::pair<TKestLabelEdit*, const char*> typed[] = {
            {d.edtpmodel, "LM358"}, {d.edtproductor, "TI"}, {d.edtpackage, "SOP8"},
            {d.edtproductDate, "2024"}, {d.edtsellprice, "2.5"}};
        for (const auto& [edit, text] : typed) {
            // Keystrokes add to what is there, so any preset text is removed first.
            edit->clear();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        }
        QTest::mouseClick(d.BtnSubmit, Qt::LeftButton);
    });
    // The price is compared as a number, so the typed 2.5 must have been stored as one.
    EXPECT_EQ(Count("select count(*) from ShareStock where Pmodel='LM358' and PSellPrice=2.5 and Status=0"), 1)
        << messages.join('\n').toStdString();
    // Sharing must also leave exactly one entry in the operation log.
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='添加产品分享'"), 1);
}

TEST_F(TradeRibbonFlowTest, PastedSalesOrdersAreStoredFromTheRibbon) {
    StartAs("clerk", "pw");
    ClickWithDialog<TOrderSellPasteForm>("actSellimport", [](TOrderSellPasteForm& d) {
        // Both rows carry the order number P1, so they must become one order with two lines and
        // not two orders.
        const QStringList rows[] = {{"P1", "LM358", "10"}, {"P1", "NE555", "5"}};
        for (int r = 0; r < 2; ++r) {
            // Columns 0, 20 and 24 take the order number, the model and the quantity; the rest
            // stay empty.
            d.ExcelGrid1->SetCellText(0, r, rows[r][0]);
            d.ExcelGrid1->SetCellText(20, r, rows[r][1]);
            d.ExcelGrid1->SetCellText(24, r, rows[r][2]);
        }
        QTest::mouseClick(d.BtnSubmit, Qt::LeftButton);
    });
    EXPECT_EQ(Count("select count(*) from SalesOrder where OrderCode='P1' and AddUserName='clerk'"), 1)
        << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from SalesOrderDetail"), 2);
}

TEST_F(TradeRibbonFlowTest, TheExportFromTheRibbonHoldsOnlyTheClerksOwnInquiries) {
    StartAs("clerk", "pw");
    // The clerk's ID is given out when the user is added, so it is read back and not assumed.
    const std::string clerk = std::to_string(Count("select UserID from UserAccount where UserName='clerk'"));
    // One inquiry belongs to the clerk and one to user 1. Both have the same user name x, so the
    // ID alone can tell them apart.
    for (const auto& [model, user] : {std::pair{"LM358", clerk}, std::pair{"NE555", std::string("1")}})
        Exec(std::string("insert into QuotePrice(QuotePriceGUID,PModel,PQuantity,CompanyCode,AddUserID,AddUserName,"
                         "CreateTime,UpdateTime,Finished,quotetype) values(newid(),'") +
             model + "',10,'KH1'," + user + ",'x',getdate(),getdate(),0,1)");
    rdtest::TempFolder folder("export");
    // The name has no extension; the export is expected to add .CSV, which is why the file is
    // opened with it below.
    const QString path = QString::fromStdString((folder / "inquiries").string());
    ClickWithDialog<TQuotePriceOutputForm>("actquoteOutput", [&](TQuotePriceOutputForm& d) {
        // Answers the question for a file name in place of a save dialog, which would wait for a
        // user.
        d.askSaveFile = [&] { return path; };
        QTest::mouseClick(d.BtnSubmit, Qt::LeftButton);
    });
    QFile file(path + ".CSV");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << messages.join('\n').toStdString();
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("LM358"));
    EXPECT_FALSE(text.contains("NE555"));
}

// Polls the page until `script` answers true.
bool PageAnswers(QWebEngineView* view, const QString& script) {
    // `runJavaScript` answers later through a callback, so the inner wait of up to 5 seconds turns
    // it into a value. No answer, or one from a page still loading, counts as false and the script
    // is asked again, for up to 60 seconds in all.
    return QTest::qWaitFor(
        [&] {
            bool answered = false, yes = false;
            view->page()->runJavaScript(script, [&](const QVariant& v) {
                yes = v.toBool();
                answered = true;
            });
            QTest::qWaitFor([&] { return answered; }, 5000);
            return yes;
        },
        60000);
}

TEST_F(TradeRibbonFlowTest, TheMarketplaceBoxDocksOneTabThatLoadsTheModelsPageWithoutPlugins) {
    // Local pages stand in for the marketplace, so the test needs no network.
    rdtest::TempFolder site("market");
    std::filesystem::create_directories(site / "ic");
    // Each page names its model and also holds a plugin object and a wide image, the two things
    // that must be gone once the client shows it.
    for (const char* model : {"LM358", "NE555"})
        site.Write(std::string("ic/") + model + ".html",
                   std::string("<html><body><p id='m'>") + model +
                       "</p><object data='x.swf' width='9' height='9'></object>"
                       "<img id='big' width='300' height='5'></body></html>");
    {
        // The inner block ends the life of `ini`, which writes the file. The setting has to be on
        // disk before the client starts.
        QSettings ini(QDir(ClientFolder()).filePath("sys.ini"), QSettings::IniFormat);
        ini.setValue("Market/Net2", QUrl::fromLocalFile(QString::fromStdString(site.Folder())).toString());
    }
    StartAs("admin", "admin");
    TStockQryForm& query = OpenStockQuery();
    // On the box itself: the widget may be wider than its box and text.
    QTest::mouseClick(query.chkhqew, Qt::LeftButton, {}, QPoint(8, query.chkhqew->height() / 2));
    // Checked before the search, because the search is what should open the marketplace tab.
    ASSERT_TRUE(query.chkhqew->isChecked());
    // The second model must reuse the tab of the first, so the number of tabs stays at 1 in both
    // rounds.
    for (const char* model : {"LM358", "NE555"}) {
        Search(query, QString::fromLatin1(model));
        const auto tabs = main_->findChildren<THqewqryform*>();
        ASSERT_EQ(tabs.size(), 1) << model;
        EXPECT_EQ(main_->Formpage()->tabText(main_->Formpage()->currentIndex()), "华强网型号查询");
        // True when the page shows this model and both the object and the image are missing.
        // Testing for the element first keeps an unfinished page from raising an error, and in the
        // second round the old LM358 page answers false until NE555 has loaded.
        EXPECT_TRUE(PageAnswers(tabs.first()->Browser(),
                                QString("document.getElementById('m')&&document.getElementById('m').textContent=='%1'"
                                        "&&document.getElementsByTagName('object').length==0"
                                        "&&!document.getElementById('big')")
                                    .arg(model)))
            << model;
    }
}

}  // namespace
