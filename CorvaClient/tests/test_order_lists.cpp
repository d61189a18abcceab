// The sales, in-stock and processing order lists offscreen against a real
// data service. What the three lists do alike is one table over the kinds,
// each row with what its own list does differently (the line panel, the
// order of "删除完成" and the search, the log row of a single delete, the
// icons of the refusals, the export's message and log); then what the
// in-stock and the processing list have alone (the sales list's own are in
// test_order_qry_sell_form.cpp).
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/trade/posting/order_list_form.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"
#include "CorvaClient/trade/processing/order_qry_jiagong_form.h"
#include "CorvaClient/trade/processing/jiagong_qry_sql.h"
#include "CorvaClient/trade/purchase/order_qry_stock_form.h"
#include "CorvaClient/trade/returns/return_form.h"
#include "CorvaClient/trade/sales/money_change_frm.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/text_codec.h"
#include "testing/list_steps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using tradetest::OrderHead;
using tradetest::OrderLine;
using tradetest::TradeTest;

// One kind's list and what its Part has it do.
struct ListKind {
    const char* windowClass;
    posting::OrderKind order;
    // Counted by SQL, so a test can tell what is stored from what the list still shows.
    const char* table;
    const char* deleteAction;
    const char* confirmAction;
    const char* newAction;     // with the modify and export actions, nullptr where the list has none
    const char* modifyAction;
    const char* entryClass;
    const char* exportAction;
    const char* document;  // in the log titles: "删除" + document, "导出" + document
    int panelOfOneLine;    // the line panel's height with one line
    // True: an audited order cannot be checked any more. False: the check is stored on it as on an
    // open one.
    bool confirmRefusesAudited;
    bool deletesSeveral;
    // True: "删除完成" is shown while the deleted order is still listed. False: the list has been
    // searched again by then.
    bool doneBeforeRefresh;
    bool logsSingleDelete;
    modules::MsgIcon singleRefusal;
    modules::MsgIcon severalRefusal;
    // True: "导出完毕" is shown before the log row is written. False: the row is already there.
    bool exportSaysDoneBeforeLog;
    const char* emptyExport;  // nullptr: an empty file is written
};

// GoogleTest finds this by argument type and prints the window class for a failing case; without
// it the parameter would be dumped as raw bytes. It has to stay in the namespace of ListKind.
void PrintTo(const ListKind& kind, std::ostream* out) {
    *out << kind.windowClass;
}

// The rows are filled by position, so a field put into the middle of ListKind needs its value at
// the same place in each row. A new row runs through all the tests below; nullptr for an action
// makes the tests that need it skip or stop early.
const ListKind kKinds[] = {
    {"TOrder_QrySellForm", posting::OrderKind::Sales, "SalesOrder", "actSellorderdelete", "ActConfirmed",
     "actsellorder", "actsellorderModi", "TOrder_AddSellForm", "actSellOuput", "销售单", 120, false, true, true, false,
     modules::MsgIcon::Error, modules::MsgIcon::Warning, true, "没有满足条件的销售单"},
    {"TOrder_QrystockForm", posting::OrderKind::InStock, "InStockOrder", "actbuyorderdelete", "actConfirmed",
     "actbuyorder", "actbuyordermodify", "TOrder_addStockForm", "actBuyorderOutput", "入库单", 68, false, true, false,
     true, modules::MsgIcon::Warning, modules::MsgIcon::Warning, false, nullptr},
    {"TOrder_QryJiagongForm", posting::OrderKind::Processing, "JiaGongOrder", "actjiagongorderdelete", "actConfirmed",
     nullptr, nullptr, nullptr, nullptr, "加工单", 68, true, false, true, false, modules::MsgIcon::Error,
     modules::MsgIcon::Error, true, nullptr},
};

class OrderListTest : public TradeTest, public ::testing::WithParamInterface<ListKind> {
protected:
    // The window is destroyed before the base class takes down its part, so it does not outlive
    // the fixture it works with.
    void TearDown() override {
        list_.reset();
        TradeTest::TearDown();
    }
    // Makes the window at its first use and keeps it for the rest of the test, so what a test does
    // before the first List() or Find() is done before the window exists. The registry must know
    // the class name and give a TOrderListForm, since the result of the cast is used at once.
    TOrderListForm& List() {
        if (!list_) {
            list_.reset(qobject_cast<TOrderListForm*>(modules::ModuleRegistry::Create(GetParam().windowClass)));
            list_->resize(1300, 700);
            list_->show();
        }
        return *list_;
    }
    // Sales and in-stock return from their cases; processing leaves the switch for the last
    // return, so the function has a return on each path while the switch still names each kind.
    QString Add(const OrderHead& head, const std::vector<OrderLine>& lines = {}) {
        switch (GetParam().order) {
            case posting::OrderKind::Sales:
                return AddSalesOrder(head, lines);
            case posting::OrderKind::InStock:
                return AddInStockOrder(head, lines);
            case posting::OrderKind::Processing:
                break;
        }
        return AddProcessingOrder(head, lines);
    }
    void Find() { QTest::mouseClick(List().BtnFind, Qt::LeftButton); }
    QStringList Codes() { return gui_test::FieldTexts(*List().Orders(), "OrderCode"); }
    // Gives -1 when the order is not listed. Rows shift with each search, so the tests ask again
    // instead of keeping a number.
    int RowOf(const QString& code) { return Codes().indexOf(code); }
    void Trigger(const char* action) { gui_test::Trigger(&List(), action); }
    // Rows in the database, whatever the list shows: after a delete without a new search the two
    // differ.
    int Orders() { return int(Count(std::string("select count(*) from ") + GetParam().table)); }
    int LogRows(const QString& title) {
        return int(Count("select count(*) from OperationLog where OperateName='" + title.toStdString() + "'"));
    }
    // Runs `action` and says, for each box whose text is `text`, what `look`
    // saw at the moment it was shown.
    template <class Look>
    auto AtBox(const QString& text, const std::function<void()>& action, Look look) {
        // Starts as an empty value, 0 for a count or an empty list, and stays so if the box never
        // comes. A test that expects 0 must therefore prove in some other way that the action ran.
        decltype(look()) seen{};
        modules::SetMessageHandler([&](const modules::MessageRequest& r) {
            // This handler takes the place of the one set before, so it has to fill messages and
            // boxes itself for the checks that follow the action.
            messages << r.caption + QLatin1Char('|') + r.text;
            boxes << r;
            if (r.text == text) seen = look();
            // True is the yes to a question, without which a delete would stop at its
            // confirmation.
            return true;
        });
        action();
        return seen;
    }
    std::unique_ptr<TOrderListForm> list_;
};

TEST_P(OrderListTest, OneOrderFoundOpensItsLinesInAPanelOfItsKindsHeight) {
    Add({"D1"}, {{"LM358", "TI", "", "", "", "", "", "", "", 5, 2, 1, 0, 2}});
    Add({"D2"});
    // The number alone narrows the search to one order. The panel then has to open by itself, as
    // the test never asks for it.
    List().edtordercode->setText("D1");
    Find();
    ASSERT_EQ(Codes(), QStringList{"D1"});
    EXPECT_TRUE(List().gridmaster->IsDetailOpen());
    EXPECT_EQ(List().Lines()->RecordCount(), 1);
    // The table gives 120 for the sales list and 68 for the other two. It is a lower bound, so a
    // taller panel passes.
    EXPECT_GE(List().LineGrid()->parentWidget()->maximumHeight(), GetParam().panelOfOneLine);
    // The line is whole on the screen: its model cell is where a click finds it.
    QCoreApplication::processEvents();
    // Pending layout and paint events have run by now; before that the cell's rectangle could
    // still be the one from before the panel opened.
    QTableView* lines = List().LineGrid()->View();
    const QRect cell = lines->visualRect(List().LineGrid()->Model()->index(0, List().LineGrid()->Model()->columnOf("PModel")));
    EXPECT_TRUE(lines->viewport()->rect().contains(cell)) << "the line is cut off";
    // The rectangle check above cannot see another widget lying over the cell. Asking the
    // application which widget is at that point can.
    EXPECT_EQ(QApplication::widgetAt(lines->viewport()->mapToGlobal(cell.center())), lines->viewport());
}

TEST_P(OrderListTest, TheCheckIsStoredOnceAndTheListMovesToTheNextOrder) {
    OrderHead audited{"D0"};
    audited.audited = true;
    audited.createTime = "2024-01-01 10:00:00";
    Add(audited);
    OrderHead first{"D1"};
    first.createTime = QDate::currentDate().toString("yyyy-MM-dd").toStdString() + " 08:00:00";
    Add(first);
    Add({"D2"});
    // D0 is dated 2024-01-01, so the range has to begin before that for all three orders to be
    // listed.
    List().datetime1->setDate({2023, 12, 1});
    Find();
    ASSERT_EQ(Codes().size(), 3);
    gui_test::ClickRows(List().gridmaster, {RowOf("D1")});
    Trigger(GetParam().confirmAction);
    EXPECT_TRUE(messages.contains("请问|确定单据对过无问题吗？")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count(std::string("select count(*) from ") + GetParam().table + " where Confirmed=1"), 1);
    // The list moves one row on but not past the end: with three orders the last row is 2, so D1
    // at row 0 leads to 1, and D1 at row 2 stays at 2.
    EXPECT_EQ(List().gridmaster->CurrentRow(), std::min(RowOf("D1") + 1, 2));

    messages.clear();
    // The current row has moved on, so D1 is clicked again. The single message shows that the
    // refusal comes without the question being asked first.
    gui_test::ClickRows(List().gridmaster, {RowOf("D1")});
    Trigger(GetParam().confirmAction);
    EXPECT_EQ(messages, QStringList{"警告|该单据已对过单了"});

    messages.clear();
    gui_test::ClickRows(List().gridmaster, {RowOf("D0")});
    Trigger(GetParam().confirmAction);
    // The processing list refuses the audited D0. The other two store its check as well, which
    // makes two checked orders with D1.
    if (GetParam().confirmRefusesAudited)
        EXPECT_EQ(messages, QStringList{"警告|该单据已审核"});
    else
        EXPECT_EQ(Count(std::string("select count(*) from ") + GetParam().table + " where Confirmed=1"), 2);
}

TEST_P(OrderListTest, ASingleDeleteSaysDoneBeforeOrAfterTheListIsSearchedAgain) {
    Add({"D1"}, {{"LM358", "TI", "", "", "", "", "", "", "", 5, 2, 1, 0, 2}});
    Add({"D2"});
    Find();
    gui_test::ClickRows(List().gridmaster, {RowOf("D1")});
    // Takes the listed codes at the moment the box is shown. Sales and processing still list D1
    // then; the in-stock list has already searched again and shows D2 alone.
    const QStringList listedAtDone =
        AtBox("删除完成", [&] { Trigger(GetParam().deleteAction); }, [&] { return Codes(); });
    EXPECT_TRUE(messages.contains(QStringLiteral("请问|您确定要删除") + GetParam().document + "D1吗？"))
        << messages.join('\n').toStdString();
    EXPECT_EQ(listedAtDone.contains("D1"), GetParam().doneBeforeRefresh) << listedAtDone.join(',').toStdString();
    // Whichever came first, the list and the table agree once the action is over.
    EXPECT_EQ(Codes(), QStringList{"D2"});
    EXPECT_EQ(Orders(), 1);
    EXPECT_EQ(LogRows(QStringLiteral("删除") + GetParam().document), GetParam().logsSingleDelete ? 1 : 0);
}

TEST_P(OrderListTest, AnAuditedOrderIsDeletedOnlyByAnAdministrator) {
    OrderHead audited{"D1"};
    audited.audited = true;
    Add(audited);
    Find();
    // The user type is lowered after the search, so the order is already listed and current when
    // the delete is tried.
    CurrentUserType = 0;
    Trigger(GetParam().deleteAction);
    // The whole message list is compared: the refusal has to come before the question whether to
    // delete, not after it.
    EXPECT_EQ(messages, QStringList{"警告|已审核的单据只能由管理员删除"});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].icon, GetParam().singleRefusal);
    EXPECT_EQ(Orders(), 1);
    // Type 1 is the administrator here; the same order, still current, is now deleted.
    CurrentUserType = 1;
    Trigger(GetParam().deleteAction);
    EXPECT_EQ(Orders(), 0);
}

TEST_P(OrderListTest, SeveralMarkedOrdersAreDeletedUpToTheFirstAuditedOne) {
    if (!GetParam().deletesSeveral) GTEST_SKIP() << "the list deletes its current order only";
    for (const char* code : {"D1", "D2", "D3"}) {
        OrderHead head{code};
        head.audited = QLatin1String(code) == QLatin1String("D2");
        Add(head);
    }
    Find();
    // The row of the audited order is also the number of orders ahead of it. With D2 at row 1, one
    // order is deleted and logged, and 3 - 1 = 2 stay in the table.
    const int audited = RowOf("D2");
    gui_test::ClickRows(List().gridmaster, {0, 1, 2});
    CurrentUserType = 0;
    Trigger(GetParam().deleteAction);
    // The last box is looked at, so boxes shown earlier in the action do not matter.
    EXPECT_EQ(boxes.last().text, QStringLiteral("已审核的单据只能由管理员删除"));
    EXPECT_EQ(boxes.last().icon, GetParam().severalRefusal);
    // Those before the audited one are gone and logged; the list is not
    // searched again.
    EXPECT_EQ(Orders(), 3 - audited);
    EXPECT_EQ(LogRows(QStringLiteral("删除") + GetParam().document), audited);
    EXPECT_EQ(Codes().size(), 3);
    EXPECT_FALSE(messages.contains("提示|删除完成"));
}

TEST_P(OrderListTest, TheExportSaysItIsDoneBeforeOrAfterItsLogRow) {
    if (!GetParam().exportAction) GTEST_SKIP() << "the list has no export";
    Add({"D1"}, {{"LM358", "TI", "", "", "", "", "", "", "", 5, 2, 1, 0, 2}});
    Find();
    const QString file = ClientFolder() + "orders.csv";
    // Answers the question for a file name, so no file dialog opens in the test.
    List().askExportFile = [&] { return file; };
    const QString title = QStringLiteral("导出") + GetParam().document;
    // Counts the log rows while the box is up: 0 for the sales list, which speaks first, and 1 for
    // the in-stock list. The count after the action is 1 for both, which also proves that the
    // sales export did run.
    const int loggedAtDone = AtBox("导出完毕", [&] { Trigger(GetParam().exportAction); }, [&] { return LogRows(title); });
    EXPECT_EQ(loggedAtDone, GetParam().exportSaysDoneBeforeLog ? 0 : 1);
    EXPECT_EQ(LogRows(title), 1);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_P(OrderListTest, AnEmptyExportSaysSoOrWritesAnEmptyFile) {
    if (!GetParam().exportAction) GTEST_SKIP() << "the list has no export";
    Add({"D1"});
    Find();
    // The number is typed but no search follows, so the list still shows D1. The export comes out
    // empty all the same, which shows that it goes by the fields as they stand and not by the rows
    // in the list.
    List().edtordercode->setText("none");
    const QString file = ClientFolder() + "empty.csv";
    List().askExportFile = [&] { return file; };
    Trigger(GetParam().exportAction);
    // Sales has a message of its own and leaves no file. The in-stock list writes an empty file,
    // says it is done and logs the export like any other.
    if (GetParam().emptyExport) {
        EXPECT_EQ(messages, QStringList{QStringLiteral("导出提示|") + GetParam().emptyExport});
        EXPECT_FALSE(QFile::exists(file));
    } else {
        EXPECT_EQ(messages, QStringList{"提示|导出完毕"});
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().isEmpty());
        EXPECT_EQ(LogRows(QStringLiteral("导出") + GetParam().document), 1);
    }
}

TEST_P(OrderListTest, AStoredOrderOpensInItsEntryAndASavedChangeSearchesAgain) {
    if (!GetParam().modifyAction) GTEST_SKIP() << "the list opens no entry";
    Add({"D1"}, {{"LM358", "TI", "", "", "", "", "", "", "", 5, 2, 1, 0, 2}});
    OrderHead audited{"D2"};
    audited.audited = true;
    Add(audited);
    Find();
    struct Opened {
        QString windowClass;
        int mode = -1;
        QString guid, shownCode;
        int lines = 0;
    } opened;
    // Stands in for the modal loop: it gets the window, does what the user would do and returns
    // the dialog's result. A window that is not an order entry is turned away, so it cannot fill
    // opened.
    modal = [&](QWidget* w) {
        auto* entry = qobject_cast<TOrderEntryForm*>(w);
        if (!entry) return int(QDialog::Rejected);
        opened = {QString::fromLatin1(w->metaObject()->className()), entry->opertype, entry->lastguid};
        entry->show();
        // The entry loads the stored order itself after its first show.
        for (int i = 0; i < 500 && entry->edtordernum->text().isEmpty(); ++i) QTest::qWait(10);
        opened.shownCode = entry->edtordernum->text();
        opened.lines = entry->LineCount();
        // D3 is added while the entry is open, so it can reach the list only through a new search.
        // By the second opening there are three orders, so it is not added again.
        if (RowOf("D3") < 0 && Orders() < 3) Add({"D3"});
        entry->modalResult = QDialog::Accepted;
        return int(QDialog::Accepted);
    };
    gui_test::ClickRows(List().gridmaster, {RowOf("D1")});
    Trigger(GetParam().modifyAction);
    EXPECT_EQ(opened.windowClass, GetParam().entryClass);
    EXPECT_EQ(opened.mode, int(OTmodi));
    EXPECT_FALSE(opened.guid.isEmpty());
    EXPECT_EQ(opened.shownCode, "D1");
    EXPECT_EQ(opened.lines, 1);
    // Two orders were listed before; the third is D3, added from within the entry.
    EXPECT_EQ(Codes().size(), 3) << "searched again after the save";

    // The search may have moved the rows, so D2 is looked up again. Being audited, it has to open
    // in OTLook instead of OTmodi.
    gui_test::ClickRows(List().gridmaster, {RowOf("D2")});
    Trigger(GetParam().modifyAction);
    EXPECT_EQ(opened.mode, int(OTLook));

    // The new hook closes the entry at once and takes down how it was opened. The empty guid below
    // counts because opened still held D2's values until now.
    modal = [&](QWidget* w) {
        auto* entry = qobject_cast<TOrderEntryForm*>(w);
        if (entry) opened = {QString::fromLatin1(w->metaObject()->className()), entry->opertype, entry->lastguid};
        return int(QDialog::Rejected);
    };
    Trigger(GetParam().newAction);
    EXPECT_EQ(opened.windowClass, GetParam().entryClass);
    EXPECT_EQ(opened.mode, int(OTAdd));
    EXPECT_TRUE(opened.guid.isEmpty());
}

TEST_P(OrderListTest, ThePartnerOpensFromTheButtonInItsCodesCellAndADoubleClickThereOpensTheOrder) {
    Add({"D1"});
    Find();
    ASSERT_EQ(Codes(), QStringList{"D1"});
    // True for processing as well: both kinds belong to a customer, type 1, while the in-stock
    // order belongs to a supplier, type 2.
    const bool sales = GetParam().order != posting::OrderKind::InStock;
    int customType = -1;
    QString entry;
    // Tells the partner's editor from an order entry by object name. customType stays -1 if no
    // editor came, and entry stays empty unless some other window opened.
    modal = [&](QWidget* w) {
        if (w->objectName() == QLatin1String("TCustomerEditFrm")) customType = w->property("CustomType").toInt();
        else entry = QString::fromLatin1(w->metaObject()->className());
        return int(QDialog::Rejected);
    };
    gui_test::ClickCellButton(List().gridmaster, 0, "CompanyCode");
    // The supplier's editor leaves the list usable beside it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TCustomerEditFrm") && w->isVisible()) {
            customType = w->property("CustomType").toInt();
            w->close();
        }
    EXPECT_EQ(customType, sales ? 1 : 2);
    EXPECT_TRUE(entry.isEmpty());
    // The processing list opens no entry, so its case ends with the partner.
    if (!GetParam().modifyAction) return;
    QTableView* view = List().gridmaster->View();
    const QModelIndex code = List().gridmaster->Model()->index(0, List().gridmaster->Model()->columnOf("CompanyCode"));
    // The click lands 3 pixels inside the cell's top left corner. It has to open the order's
    // entry, although the cell is the one whose button opened the partner.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(code).topLeft() + QPoint(3, 3));
    EXPECT_EQ(entry, GetParam().entryClass);
}

// The class names serve as test names, so a single list can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Kinds, OrderListTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.windowClass); });

// ---- the in-stock list ---------------------------------------------------------------

class BuyListTest : public tradetest::TradeTest {
protected:
    // As in the table's fixture, the window goes before the base class cleans up.
    void TearDown() override {
        form_.reset();
        TradeTest::TearDown();
    }
    // Built directly as its own class, not through the registry, because these tests use members
    // that TOrderListForm need not have.
    TOrder_QrystockForm& Form() {
        if (!form_) {
            form_ = std::make_unique<TOrder_QrystockForm>();
            form_->resize(1300, 700);
            form_->show();
        }
        return *form_;
    }
    void Find() { QTest::mouseClick(Form().BtnFind, Qt::LeftButton); }
    QStringList Codes() { return gui_test::FieldTexts(*Form().Orders(), "OrderCode"); }
    void Trigger(const char* action) { gui_test::Trigger(&Form(), action); }
    std::unique_ptr<TOrder_QrystockForm> form_;
};

TEST_F(BuyListTest, TheNumberMatchesExactlyAndEqualDatesTakeEveryDate) {
    OrderHead old{"BD1", "GY", "O'Neil 供应"};
    // The order is 90 days old, so a real date range ending today would hide it unless it were
    // that long. Finding it shows that no date condition was sent.
    old.createTime = QDate::currentDate().addDays(-90).toString("yyyy-MM-dd").toStdString();
    AddInStockOrder(old, {});
    AddInStockOrder({"BD10", "GY2", "华强"}, {});
    Form().datetime1->setDate(QDate::currentDate());
    Form().edtProvider->setText("O'Neil");
    Find();
    EXPECT_EQ(Codes(), QStringList{"BD1"});
    Form().edtProvider->clear();
    // BD10 begins with BD1 and would come along if the number were matched as a prefix.
    Form().edtordercode->setText("BD1");
    Find();
    EXPECT_EQ(Codes(), QStringList{"BD1"});
}

TEST_F(BuyListTest, AnAuditBooksTheReceiptAtTheAverageCostAndMovesOn) {
    // The stock holds 100 at a cost of 2 and receives 50 at 3: (200 + 150) / 150 = 2.3333, the new
    // average cost.
    const int row = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 2, 0});
    AddInStockOrder({"BD1", "GY", "供应商", 150, 20}, {{"LM358", "TI", "", "", "", "", "", "", "", 50, 0, 3, 1}});
    AddInStockOrder({"BD2", "GY", "供应商", 0}, {});
    Find();
    gui_test::ClickRows(Form().gridmaster, {0});
    Trigger("actAuditBuyorder");
    EXPECT_TRUE(messages.contains("提示|审核成功")) << messages.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(StockQuantity(row), 150);
    EXPECT_NEAR(StockCost(row), 2.3333, 0.0001);
    // The order's 150 is booked as owed and the 20 paid on it as a charge, each in its own table.
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where MoneyType=0"), 150);
    EXPECT_DOUBLE_EQ(Number("select TotalCount from ChargeDetail where ItemID=-2"), 20);
    EXPECT_EQ(Form().gridmaster->CurrentRow(), 1);
    messages.clear();
    // Row 0 is clicked again because the audit moved on to row 1. The second try has to be
    // refused, or the receipt would be booked twice.
    gui_test::ClickRows(Form().gridmaster, {0});
    Trigger("actAuditBuyorder");
    EXPECT_EQ(messages, QStringList{"警告|该单据已审核"});
}

// The detailed view lists the order's lines, not the order: the audit takes
// the order of the line the user stands on and posts all its lines, as the
// plain view does.
TEST_F(BuyListTest, AnAuditFromTheDetailedViewPostsTheWholeOrderOfTheLine) {
    const int lm358 = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 2, 0});
    const int ne555 = AddStock({"NE555", "ST", "", "", "", "", "", "", 7, 1, 0});
    // The amount fits the lines: 50 at 3 and 10 at 2 make 150 + 20 = 170.
    AddInStockOrder({"BD1", "GY", "供应商", 170, 20}, {{"LM358", "TI", "", "", "", "", "", "", "", 50, 0, 3, 1},
                                                      {"NE555", "ST", "", "", "", "", "", "", "", 10, 0, 2, 0}});
    Find();
    QTest::mouseClick(Form().chkDispDetail, Qt::LeftButton);
    ASSERT_TRUE(Form().GridDispAll->isVisible());
    ASSERT_EQ(Codes(), QStringList({"BD1", "BD1"})) << "one row per line";
    // Standing on the second line matters: an audit that took one line only would leave the other
    // part's stock as it was.
    gui_test::ClickRows(Form().GridDispAll, {1});
    // Neither the change of view nor the click may book anything yet.
    EXPECT_DOUBLE_EQ(StockQuantity(lm358), 100);
    EXPECT_EQ(Count("select count(*) from MoneyNeed"), 0);
    messages.clear();
    Trigger("actAuditBuyorder");
    EXPECT_TRUE(messages.contains("提示|审核成功")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from InStockOrder where OrderCode='BD1' and Audited=1"), 1);
    EXPECT_DOUBLE_EQ(StockQuantity(lm358), 150);
    // 7 in stock and 10 received. Together with the 150 of LM358 it shows that both lines were
    // posted.
    EXPECT_DOUBLE_EQ(StockQuantity(ne555), 17);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where MoneyType=0"), 170);
    EXPECT_DOUBLE_EQ(Number("select Payed from MoneyNeed where MoneyType=0"), 20);
    EXPECT_DOUBLE_EQ(Number("select TotalCount from ChargeDetail where ItemID=-2"), 20);
    messages.clear();
    // The other row belongs to the same order, so it is refused as well and the stock stays at
    // 150.
    gui_test::ClickRows(Form().GridDispAll, {0});
    Trigger("actAuditBuyorder");
    EXPECT_EQ(messages, QStringList{"警告|该单据已审核"});
    EXPECT_DOUBLE_EQ(StockQuantity(lm358), 150);
}

TEST_F(BuyListTest, ABuyerWithoutRightsSeesOnlyTheOrdersHeEntered) {
    const int wang = AddUser("wang", "pw", 0);
    OrderHead mine{"BD-WANG"};
    mine.addUserId = wang;
    AddInStockOrder(mine, {});
    AddInStockOrder({"BD-ADMIN"}, {});
    // Logs in before the first Form(), so the window is made for wang and not for the
    // administrator who entered the other order.
    LogIn("wang", "pw");
    Find();
    EXPECT_EQ(Codes(), QStringList{"BD-WANG"});
    // The right is given after the window was made and counts from the next search, without a new
    // login.
    GridColumnList = {"LookAllBuyRecords"};
    Find();
    EXPECT_EQ(Codes().size(), 2);
}

TEST_F(BuyListTest, TheExportHasNoHeaderAndNoCostWithoutItsRight) {
    AddInStockOrder({"BD1", "GY,1", "供应商"}, {{"LM358", "TI", "", "", "", "", "", "", "", 5, 0, 3.5, 0}});
    CurrentUserType = 0;
    PrivilegeList = {"actBuyorderOutput"};
    // Lets the ordinary user see the order, which somebody else entered; the export would
    // otherwise have nothing to write.
    GridColumnList = {"LookAllBuyRecords"};
    Find();
    const QString file = ClientFolder() + "buy.c";
    Form().askExportFile = [&] { return file; };
    Trigger("actBuyorderOutput");
    // The chosen name "buy.c" does not end in the export's extension, so ".CSV" is put after it
    // and the file is "buy.c.CSV".
    QFile out(file + ".CSV");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromStdString(rd::Utf8FromAnsi(out.readAll().toStdString())).split("\r\n", Qt::SkipEmptyParts);
    // The file is in the ANSI code page and is turned into UTF-8 before the split. One order and
    // one line mean there is no header row.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(",BD1,,供应商,")) << lines[0].toStdString();
    // The line's cost is 3.5, and no right to see costs was given.
    EXPECT_FALSE(lines[0].contains("3.5"));
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='导出入库单'"), 1);
}

TEST_F(BuyListTest, AnAmountChangeOfAReceiptTakesTheDifferenceOut) {
    const int row = AddStock({"AD620", "", "", "", "", "GY", "", "", 0, 2, 0});
    AddInStockOrder({"BD1", "GY", "供应商", 300}, {{"AD620", "", "", "", "", "", "", "", "", 100, 0, 3, 0}});
    Find();
    Trigger("actAuditBuyorder");
    // The stock began at 0, so 100 proves that the receipt was posted. An amount change needs an
    // audited order.
    ASSERT_DOUBLE_EQ(StockQuantity(row), 100);
    Find();
    Form().gridmaster->OpenDetail();
    gui_test::ClickRows(Form().detailGrid, {0});
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<TMoneyChangeFrm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        // The old quantity is selected first, so the typed 90 replaces it and is not added to its
        // digits.
        dialog->edtquantity->selectAll();
        QTest::keyClicks(dialog->edtquantity, "90");
        QTest::mouseClick(dialog->BtnSubmit, Qt::LeftButton);
        return dialog->result();
    };
    gui_test::ChooseFromCellMenu(Form().detailGrid, 0, "PModel", "actchange");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 90);
    // 90 at 3 makes 270, which is 30 less than the 300 booked by the audit. The difference goes
    // into MoneyNeed as a row of its own, -30, with its own remark.
    EXPECT_DOUBLE_EQ(Number("select TotalAmount from InStockOrder"), 270);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where Remark='审核后的入库单金额发生调整'"), -30);
}

TEST_F(BuyListTest, APurchaseReturnRaisedFromAnOrderIsSavedAgainstIt) {
    // The line has a list price of 4 and a cost of 0, the case in which the return has no cost to
    // offer.
    AddInStockOrder({"BD1", "GY", "供应商", 30}, {{"LM358", "TI", "", "", "", "", "", "", "", 10, 4, 0, 1}});
    Find();
    Trigger("actAuditBuyorder");
    Find();
    QString price;
    modal = [&](QWidget* w) {
        auto* form = qobject_cast<TReturnForm*>(w);
        if (!form) return int(QDialog::Rejected);
        form->show();
        // The form fills itself after it is shown, so the price is read only once the order number
        // is there, or after about three seconds.
        for (int i = 0; i < 300 && form->edtordernum->text().isEmpty(); ++i) QTest::qWait(10);
        price = form->ReturnGrid->GetCellText(TReturnForm::Price, 0);
        form->ReturnGrid->SetCellText(TReturnForm::Returned, 0, "4");
        QTest::mouseClick(form->btnsubmit, Qt::LeftButton);
        return form->modalResult;
    };
    Trigger("actaddbuyreturn");
    // Without a cost the list price is offered.
    EXPECT_EQ(price, "4");
    EXPECT_TRUE(messages.contains("提示|采购退货成功")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from ReturnOrder where ReturnType=0 and OrderCode='BD1'"), 1);
    // Four pieces returned at the offered 4 make 16, whatever the order's own total says.
    EXPECT_DOUBLE_EQ(Number("select Amount from ReturnOrder"), 16);
}

TEST_F(BuyListTest, EachFilterAsTypedSendsItsCondition) {
    // The user is added before the window is made, so the name is there when the buyer box is
    // filled. Its apostrophe tests the quoting.
    AddUser("o'brien", "pw", 0);
    TOrder_QrystockForm& f = Form();
    const QDate today = QDate::currentDate();
    // Puts the filters back to a known state, so that one case does not leak into the next. The
    // two dates are 30 days apart, which keeps the rule for equal dates out of the way.
    const auto reset = [&] {
        for (QLineEdit* e : {f.edtordercode, f.edtProvider, f.edtProductor}) e->clear();
        Choose(f.ProviderType, purchase::kBySupplierName);
        for (QComboBox* c : {f.ProductType, f.EdtBuyer, f.cbbaudit}) Choose(c, 0);
        f.datetime1->setDate(today.addDays(-30));
        f.datetime2->setDate(today);
    };
    using C = tradetest::FilterCase;
    // A case types its filter and names the text that the condition must contain. Where a fourth
    // value is given, that text must not appear. An apostrophe has to arrive doubled, O'Neil as
    // O''Neil.
    ExpectFilters(
        f.BtnFind, reset,
        {
            C{"supplier name", [&] { TypeInto(f.edtProvider, "O'Neil"); },
              "where (1=1)and(a.CompanyName like '%O''Neil%')"},
            C{"supplier code",
              [&] {
                  Choose(f.ProviderType, purchase::kBySupplierCode);
                  TypeInto(f.edtProvider, "G'1");
              },
              "and(a.CompanyCode like '%G''1%')"},
            C{"package",
              [&] {
                  Choose(f.ProductType, 2);
                  TypeInto(f.edtProductor, "SOP'8");
              },
              "and(Ppackage like '%SOP''8%')"},
            C{"buyer", [&] { Choose(f.EdtBuyer, f.EdtBuyer->findText("o'brien")); }, "and(a.BuyerUserName='o''brien')"},
            C{"audited", [&] { Choose(f.cbbaudit, 1); }, "and(Audited=1)"},
            C{"dates",
              [&] {
                  // The end date is sent with the last moment of its day, so orders made during 7
                  // March are still found.
                  f.datetime1->setDate({2024, 3, 1});
                  f.datetime2->setDate({2024, 3, 7});
              },
              " and (createtime between '2024-03-01' and '2024-03-07 23:59:59.997')"},
            C{"equal dates take every date", [&] { f.datetime1->setDate(today); }, "where (1=1)", "between"},
            C{"an order number leaves the others out",
              [&] {
                  // Both fields are filled, but the number wins: the supplier's condition must be
                  // missing from what is sent.
                  TypeInto(f.edtordercode, "BD'1");
                  TypeInto(f.edtProvider, "O'Neil");
              },
              "where (1=1)and(OrderCode='BD''1')", "CompanyName like"},
        });
}

// ---- the processing list ------------------------------------------------------------

class JiagongListTest : public tradetest::TradeTest {
protected:
    // The window is destroyed first here too, before the fixture's base is taken down.
    void TearDown() override {
        form_.reset();
        TradeTest::TearDown();
    }
    TOrder_QryJiagongForm& Form() {
        if (!form_) {
            form_ = std::make_unique<TOrder_QryJiagongForm>();
            form_->resize(1200, 600);
            form_->show();
        }
        return *form_;
    }
    int Rows() { return Form().Orders()->RecordCount(); }
    std::unique_ptr<TOrder_QryJiagongForm> form_;
};

TEST_F(JiagongListTest, AnAuditWithALineWithoutStockChangesNothing) {
    const int row = AddStock({"LM358", "TI", "", "", "A1", "", "", "", 10, 1, 1});
    // The first line could be taken from stock and the second cannot, so the test sees whether the
    // first is kept when the second fails.
    AddProcessingOrder({"JG1"}, {{"LM358", "TI", "", "", "A1", "", "", "", "", 4, 1, 1, 0.5},
                                 {"GONE", "", "", "", "", "", "", "", "", 1, 1, 1, 0}});
    AddProcessingOrder({"JG2"}, {{"LM358", "TI", "", "", "B9", "", "", "", "", 3, 1, 1, 0}});
    // Narrowed to one order, so that the one listed is the one the audit takes.
    Form().edtordercode->setText("JG1");
    QTest::mouseClick(Form().BtnFind, Qt::LeftButton);
    ASSERT_EQ(Rows(), 1);
    Form().findChild<QAction*>("actauditjiagong")->trigger();
    EXPECT_TRUE(messages.contains("警告|库存中没有产品GONE")) << messages.join('\n').toStdString();
    // Still 10, not 6: the 4 pieces of the good line were not taken either, and the order is not
    // marked.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 10);
    EXPECT_EQ(Count("select count(*) from JiaGongOrder where Audited=1"), 0);
    // Another location still finds the part at level 3.
    Form().edtordercode->setText("JG2");
    QTest::mouseClick(Form().BtnFind, Qt::LeftButton);
    messages.clear();
    Form().findChild<QAction*>("actauditjiagong")->trigger();
    EXPECT_TRUE(messages.contains("提示|审核成功")) << messages.join('\n').toStdString();
    // 10 - 3 = 7, which also shows that nothing of JG1 was left behind.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 7);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核加工单' and NewData='单号:JG2'"), 1);
}

TEST_F(JiagongListTest, AUserWithoutTheAuditRightSeesHisOwnOrders) {
    const int li = AddUser("li", "pw", 0);
    OrderHead his{"JG-LI"};
    his.addUserId = li;
    AddProcessingOrder(his, {});
    AddProcessingOrder({"JG-ADMIN"}, {});
    // The login comes before the first Form(), so the window belongs to li, who has no audit
    // right. The administrator's order stays out of his list.
    LogIn("li", "pw");
    QTest::mouseClick(Form().BtnFind, Qt::LeftButton);
    ASSERT_EQ(Rows(), 1);
    // Moves to the first record, so that the field below is read from the one row found.
    Form().Orders()->First();
    EXPECT_EQ(Form().Orders()->FieldByName("OrderCode").AsString(), "JG-LI");
}

TEST_F(JiagongListTest, EachFilterAsTypedSendsItsCondition) {
    AddUser("o'brien", "pw", 0);
    TOrder_QryJiagongForm& f = Form();
    const QDate today = QDate::currentDate();
    const auto reset = [&] {
        // Clears the typed fields and sets the boxes back between the cases, as the in-stock test
        // does with its own filters.
        for (QLineEdit* e : {f.edtordercode, f.edtProductor, f.edtbuyer}) e->clear();
        Choose(f.BuyerType, processing::kByCustomerName);
        for (QComboBox* c : {f.ProductType, f.EdtSeller, f.cbbstatus}) Choose(c, 0);
        f.datetime1->setDate(today.addDays(-30));
        f.datetime2->setDate(today);
    };
    using C = tradetest::FilterCase;
    // Unlike the in-stock list, this one matches the model and the order number from their start:
    // "JG'1" becomes like 'JG''1%'. Customer name and phone are found anywhere in the text, with a
    // percent sign at both ends.
    ExpectFilters(
        f.BtnFind, reset,
        {
            C{"model from its start", [&] { TypeInto(f.edtProductor, "LM'3"); }, "and(pmodel like 'LM''3%')"},
            C{"customer name", [&] { TypeInto(f.edtbuyer, "O'Neil"); }, "and(a.CompanyName like '%O''Neil%')"},
            C{"phone",
              [&] {
                  Choose(f.BuyerType, processing::kByPhone);
                  TypeInto(f.edtbuyer, "0755'1");
              },
              "and(Phone like '%0755''1%')"},
            C{"salesman", [&] { Choose(f.EdtSeller, f.EdtSeller->findText("o'brien")); },
              "and(SalesUserName='o''brien')"},
            C{"paid", [&] { Choose(f.cbbstatus, 1); }, "and(payamount=needpay)"},
            C{"an order number leaves the others out",
              [&] {
                  // Here too a number leaves the customer out, even though the name is still typed
                  // in its field.
                  TypeInto(f.edtordercode, "JG'1");
                  TypeInto(f.edtbuyer, "O'Neil");
              },
              "and(OrderCode like 'JG''1%')", "CompanyName like"},
        });
}

}  // namespace
