// The sales order list offscreen against a real data service: the filters,
// the own-orders rule, the audit of several orders, the refusal, the amount
// change, a return raised from an order, the delete of an audited order,
// the export, the profit chart and the statements, with the database
// checked after each step.
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "CorvaClient/trade/posting/tests/trade_fixture.h"
#include "CorvaClient/trade/returns/return_form.h"
#include "CorvaClient/trade/sales/chose_option_form.h"
#include "CorvaClient/trade/sales/eject_form.h"
#include "CorvaClient/trade/sales/money_change_frm.h"
#include "CorvaClient/trade/sales/money_qian_count_frm.h"
#include "CorvaClient/trade/sales/order_qry_sell_form.h"
#include "CorvaClient/trade/sales/sell_reports_sql.h"
#include "CorvaClient/trade/sales/tee_sellmoney_form.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/sql_value.h"
#include "remotedata/text/text_codec.h"
#include "testing/list_steps.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

using tradetest::OrderHead;
using tradetest::OrderLine;

// Drives the sales order list window through its buttons, actions and dialogs, then compares what
// the grids show and what the tables hold. A test writes its rows first, lets Form() build the
// window on first use, and acts on it through Find() or Trigger(). Dialogs opened on the way are
// handed to the modal callback, which has to be set before the trigger that opens them, while
// message boxes are collected in messages as "title|text". The user type, the right lists and the
// report calls are globals outside the window, so tests set them directly, and some drop form_ to
// get a window built under the new values.
class SellListTest : public tradetest::TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        // Keeps a copy of the global report calls, since a test may put its own lambda there. That
        // lambda captures the test's locals by reference and must not outlive them.
        reports_ = modules::Reports();
    }
    void TearDown() override {
        // The window goes first, while the report calls and the base fixture it was built on are
        // still in place. The saved calls are put back before the base class tears down.
        form_.reset();
        modules::Reports() = reports_;
        TradeTest::TearDown();
    }
    modules::ReportCalls reports_;
    // Builds the window on the first call and returns the same one until form_ is reset. Users,
    // rights and orders that the window should find at its start must therefore be set up before
    // the first call, including an indirect one through Find(), Codes() or Trigger().
    TOrder_QrySellForm& Form() {
        if (!form_) {
            form_ = std::make_unique<TOrder_QrySellForm>();
            form_->resize(1300, 700);
            form_->show();
        }
        return *form_;
    }
    void Find() { QTest::mouseClick(Form().BtnFind, Qt::LeftButton); }
    // Sorted, so comparisons check which orders were found and not the order in which the grid
    // lists them. Expected lists must be written in sorted order too.
    QStringList Codes() {
        QStringList codes = gui_test::FieldTexts(*Form().Orders(), "OrderCode");
        codes.sort();
        return codes;
    }
    // Returns the zero-based grid row of an order, or -1 if it is not in the list. Record numbers
    // start at 1, hence r + 1. The search moves the window's own dataset and leaves it on the
    // record found, or on the last one, so call it before the clicks that choose the current row.
    int RowOf(const QString& code) {
        TClientDataSet* ds = Form().Orders();
        for (int r = 0; r < ds->RecordCount(); ++r) {
            ds->SetRecNo(r + 1);
            if (QString::fromStdString(ds->FieldByName("OrderCode").AsString()) == code) return r;
        }
        return -1;
    }
    void Trigger(const char* action) { gui_test::Trigger(&Form(), action); }
    std::unique_ptr<TOrder_QrySellForm> form_;
};

// The apostrophe would end the SQL literal early if the typed name were not escaped. The search
// then runs a second time with the Return key, where the order number "SD" matches as a prefix and
// finds both orders.
TEST_F(SellListTest, ACustomerNameWithAQuoteFindsItsOrderAndOpensItsLines) {
    AddSalesOrder({"SD1", "C1", "O'Neil 电子", 10}, {{"LM358", "TI", "", "", "", "", "", "", "", 5, 2, 1, 0, 2}});
    AddSalesOrder({"SD2", "C2", "华强电子", 10}, {});
    Form().edtbuyer->setText("O'Neil");
    Find();
    EXPECT_EQ(Codes(), QStringList{"SD1"});
    // One order found: its lines open below it, with their profit.
    EXPECT_TRUE(Form().gridmaster->IsDetailOpen());
    ASSERT_EQ(Form().Lines()->RecordCount(), 1);
    Form().Lines()->First();
    // Profit of the line: 5 pieces at (2 - 1) each gives 5.
    EXPECT_DOUBLE_EQ(Form().Lines()->FieldByName("lirun").AsFloat(), 5);
    Form().edtbuyer->clear();
    Form().edtordercode->setText("SD");
    QTest::keyClick(Form().edtordercode, Qt::Key_Return);
    EXPECT_EQ(Codes(), (QStringList{"SD1", "SD2"}));
}

TEST_F(SellListTest, TheLastDayOfTheRangeCountsWhole) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    OrderHead late{"SD-LATE"};
    // Five minutes before midnight: an upper bound of plain "today" would mean 00:00 and lose this
    // order. The second order, 40 days old, shows that the window's untouched date range still has
    // a lower bound.
    late.createTime = today.toStdString() + " 23:55:00";
    AddSalesOrder(late, {});
    OrderHead old{"SD-OLD"};
    old.createTime = QDate::currentDate().addDays(-40).toString("yyyy-MM-dd").toStdString() + " 10:00:00";
    AddSalesOrder(old, {});
    Find();
    EXPECT_EQ(Codes(), QStringList{"SD-LATE"});
}

// Three orders differ in who entered them and who sells them. Without a right, zhang gets the one
// he entered and the one that names him as salesman; the audit right, the LookAllSaleRecords grid
// right or user type 1 each open the whole list.
TEST_F(SellListTest, AUserWithoutRightsSeesTheOrdersHeEnteredOrSells) {
    const int zhang = AddUser("zhang", "pw", 0);
    OrderHead byAdmin{"SD-ADMIN"};
    OrderHead byZhang{"SD-ZHANG"};
    byZhang.addUserId = zhang;
    byZhang.addUserName = "zhang";
    OrderHead soldByZhang{"SD-SOLD"};
    soldByZhang.person = "zhang";
    for (const OrderHead& h : {byAdmin, byZhang, soldByZhang}) AddSalesOrder(h, {});
    LogIn("zhang", "pw");
    struct Case {
        int userType;
        QStringList privileges, grid;
        QStringList codes;
    } cases[] = {
        {0, {}, {}, {"SD-SOLD", "SD-ZHANG"}},
        {0, {"actauditSellOrder"}, {}, {"SD-ADMIN", "SD-SOLD", "SD-ZHANG"}},
        {0, {}, {"LookAllSaleRecords"}, {"SD-ADMIN", "SD-SOLD", "SD-ZHANG"}},
        {1, {}, {}, {"SD-ADMIN", "SD-SOLD", "SD-ZHANG"}},
    };
    for (const Case& c : cases) {
        CurrentUserType = c.userType;
        // The extra name only begins like the audit right. In the first case it is the sole entry,
        // so the short list there proves that rights are compared as whole names.
        PrivilegeList = c.privileges + QStringList{"actauditSellOrder_x"};
        GridColumnList = c.grid;
        // Drops the window of the previous case, so that the one Find() builds next starts with
        // the rights just set.
        form_.reset();
        Find();
        EXPECT_EQ(Codes(), c.codes) << c.userType << c.privileges.join(',').toStdString()
                                    << c.grid.join(',').toStdString();
        // The customer code needs its own right, except for an administrator.
        EXPECT_EQ(Form().gridmaster->IsColumnVisible("CompanyCode"), c.userType == 1);
    }
}

// Three orders are selected and SD2 is already audited. Stock falls only for the other two: 100 -
// 10 = 90 for LM358, without the 7 of SD2, and 100 - 15 = 85 for NE555.
TEST_F(SellListTest, AuditingSelectedOrdersSkipsTheAuditedOnes) {
    const int a = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 1, 0});
    const int b = AddStock({"NE555", "ST", "", "", "", "", "", "", 100, 1, 0});
    AddSalesOrder({"SD1", "C1", "N", 20}, {{"LM358", "TI", "", "", "", "", "", "", "", 10, 2, 1, 0, 2}});
    OrderHead done{"SD2", "C1", "N", 20};
    done.audited = true;
    AddSalesOrder(done, {{"LM358", "TI", "", "", "", "", "", "", "", 7, 2, 1, 0, 2}});
    AddSalesOrder({"SD3", "C1", "N", 30, 5}, {{"NE555", "ST", "", "", "", "", "", "", "", 15, 2, 1, 0, 2}});
    Find();
    gui_test::ClickRows(Form().gridmaster, {RowOf("SD1"), RowOf("SD2"), RowOf("SD3")});
    ASSERT_EQ(Form().gridmaster->SelectedRows().size(), 3);
    QTest::mouseClick(Form().btnaudit, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_TRUE(messages.contains("请问|确定要审核吗？")) << messages.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(StockQuantity(a), 90);
    EXPECT_DOUBLE_EQ(StockQuantity(b), 85);
    EXPECT_EQ(Count("select count(*) from SalesOrder where Audited=1"), 3);
    // One debt and one log entry for each of the two orders audited now. Only SD3 carries a
    // payment, the 5 in its head, so there is a single ChargeDetail row.
    EXPECT_EQ(Count("select count(*) from MoneyNeed"), 2);
    EXPECT_EQ(Count("select count(*) from ChargeDetail"), 1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='审核销售单'"), 2);
}

TEST_F(SellListTest, TheCurrentOrderAuditedWarnsAndAuditsNothing) {
    OrderHead done{"SD1"};
    done.audited = true;
    AddSalesOrder(done, {});
    AddSalesOrder({"SD2"}, {});
    Find();
    // SD1 is clicked last and so is the current order, which decides the outcome. The messages are
    // compared as a whole list, so a confirmation question before the warning would fail the test,
    // and the count of 1 shows that SD2 stayed unaudited.
    gui_test::ClickRows(Form().gridmaster, {RowOf("SD2"), RowOf("SD1")});
    Trigger("actauditSellOrder");
    EXPECT_EQ(messages, QStringList{"警告|单据已审核"});
    EXPECT_EQ(Count("select count(*) from SalesOrder where Audited=1"), 1);
}

TEST_F(SellListTest, AnOrderWithoutLinesSaysSo) {
    AddSalesOrder({"SD-EMPTY"}, {});
    Find();
    Trigger("actauditSellOrder");
    EXPECT_TRUE(messages.contains("警告|SD-EMPTY没有明细，读取库存信息失败")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from SalesOrder where Audited=1"), 0);
}

TEST_F(SellListTest, ARefusalLeavesANoticeWithTheReasonAsTyped) {
    OrderHead h{"SD1"};
    h.addUserName = "zhang'san";
    AddSalesOrder(h, {});
    Find();
    // Runs in place of the dialog's own modal loop, and its return value is what the window gets
    // as the dialog's result. Any other dialog is rejected. The casts to int are needed because
    // all returns of a lambda without a declared type must agree, and result() is an int.
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<Tejectform*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        // Submitting with an empty reason must only remind the user. The dialog stays usable, and
        // the second click sends the reason.
        QTest::mouseClick(dialog->btnupload, Qt::LeftButton);  // no reason yet
        EXPECT_TRUE(messages.contains("提醒|请输入拒绝审核的原因"));
        dialog->Remark->insertPlainText("价格'不对'");  // typed through the input method
        QTest::mouseClick(dialog->btnupload, Qt::LeftButton);
        return dialog->result();
    };
    Trigger("actajectaudit");
    // The notice goes to the user who entered the order. Both his name and the reason contain
    // apostrophes, and the stored text must hold them once, as typed, not doubled.
    EXPECT_EQ(Text("select Message from HistoryMessage where Receiver='zhang''san' and Msgtype=2"),
              "拒绝审核销售单SD1,价格'不对'");
    EXPECT_EQ(Count("select count(*) from SalesOrder where Audited=1"), 0);
}

// Auditing takes 10 from 100 and leaves 90. Cutting the line to 8 gives 2 back, so stock is 92,
// the order owes 8 * 2 = 16, and a further debt row of (8 - 10) * 2 = -4 corrects the 20 booked by
// the audit.
TEST_F(SellListTest, AnAmountChangeOfTenToEightMovesStockAndMoney) {
    const int row = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 1, 0});
    AddSalesOrder({"SD1", "C1", "N", 20}, {{"LM358", "TI", "", "", "", "", "", "", "", 10, 2, 1, 0, 2}});
    Find();
    Trigger("actauditSellOrder");
    ASSERT_DOUBLE_EQ(StockQuantity(row), 90);
    // The line is changed through the detail grid, so it has to be open before its row can be
    // clicked.
    ASSERT_TRUE(Form().gridmaster->IsDetailOpen());
    gui_test::ClickRows(Form().griddetail, {0});
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<TMoneyChangeFrm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        EXPECT_EQ(dialog->edtquantity->text(), "10");
        // With the old text selected, the typed 8 replaces the 10 instead of being added to it.
        // The amount field must follow the keystroke before anything is submitted.
        dialog->edtquantity->selectAll();
        QTest::keyClicks(dialog->edtquantity, "8");
        EXPECT_EQ(dialog->edttaxmoney->text(), "16");
        QTest::mouseClick(dialog->BtnSubmit, Qt::LeftButton);
        return dialog->result();
    };
    gui_test::ChooseFromCellMenu(Form().griddetail, 0, "PModel", "actchange");
    EXPECT_DOUBLE_EQ(StockQuantity(row), 92);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from SalesOrder"), 16);
    EXPECT_DOUBLE_EQ(Number("select NeedPay from MoneyNeed where Remark='审核后的销售单金额发生调整'"), -4);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='销售单金额调整'"), 1);
}

TEST_F(SellListTest, AReturnRaisedFromAnOrderProposesWhatIsLeftAndIsSavedAgainstIt) {
    AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 1, 0});
    const QString guid =
        AddSalesOrder({"SD1", "C1", "客户", 24}, {{"LM358", "TI", "", "", "", "", "", "", "", 20, 1.2, 1, 2, 1.2}});
    Find();
    // Not audited yet: nothing happens.
    bool opened = false;
    // Only records that a dialog came up. For an unaudited order the flag must stay false, which
    // tells a silent refusal from a dialog that was opened and cancelled.
    modal = [&](QWidget*) {
        opened = true;
        return int(QDialog::Rejected);
    };
    Trigger("actaddsellreturn");
    EXPECT_FALSE(opened);
    Trigger("actauditSellOrder");
    QStringList proposed;
    modal = [&](QWidget* w) {
        auto* form = qobject_cast<TReturnForm*>(w);
        if (!form) return int(QDialog::Rejected);
        form->show();
        // The return number may arrive after the form is shown, so the event loop is run in steps
        // of 10 ms, at most 300 times or about 3 seconds. If it never comes, the check of
        // proposed[1] fails instead of the test hanging.
        for (int i = 0; i < 300 && form->edtordernum->text().isEmpty(); ++i) QTest::qWait(10);
        proposed << form->ReturnGrid->GetCellText(TReturnForm::Quantity, 0) << form->edtordernum->text();
        // 25 is typed although 20 were sold and none returned so far. The stored quantity must be
        // held to 20, and the amount to 20 * 1.2 = 24.
        form->ReturnGrid->SetCellText(TReturnForm::Returned, 0, "25");  // more than was sold
        QTest::mouseClick(form->btnsubmit, Qt::LeftButton);
        return form->modalResult;
    };
    Trigger("actaddsellreturn");
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_EQ(proposed[0], "20");
    EXPECT_EQ(proposed[1], "RT" + QDate::currentDate().toString("yyyyMMdd") + "001");
    EXPECT_TRUE(messages.contains("提示|销售退货成功")) << messages.join('\n').toStdString();
    EXPECT_EQ(Text("select OrderCode from ReturnOrder"), "SD1");
    EXPECT_EQ(Text("select OrderGuid from ReturnOrder"), guid);
    EXPECT_DOUBLE_EQ(Number("select PQuantity from ReturnDetail"), 20);
    EXPECT_DOUBLE_EQ(Number("select Amount from ReturnOrder"), 24);
    // Everything is back: the next return proposes nothing more.
    proposed.clear();
    // Opens the return form once more, only to read the proposed quantity, and rejects it so that
    // nothing is saved: 20 sold less 20 returned leaves 0.
    modal = [&](QWidget* w) {
        if (auto* form = qobject_cast<TReturnForm*>(w))
            proposed << form->ReturnGrid->GetCellText(TReturnForm::Quantity, 0);
        return int(QDialog::Rejected);
    };
    Trigger("actaddsellreturn");
    EXPECT_EQ(proposed, QStringList{"0"});
}

TEST_F(SellListTest, DeletingAnAuditedOrderIsForAdministratorsAndTakesItsPostingsBack) {
    const int row = AddStock({"LM358", "TI", "", "", "", "", "", "", 100, 1, 0});
    AddSalesOrder({"SD1", "C1", "N", 20, 5}, {{"LM358", "TI", "", "", "", "", "", "", "", 10, 2, 1, 0, 2}});
    Find();
    Trigger("actauditSellOrder");
    ASSERT_DOUBLE_EQ(StockQuantity(row), 90);
    const int zhang = AddUser("zhang", "pw", 0);
    (void)zhang;
    // Only the user type changes, on the same window, so the refusal comes from a check made when
    // the action runs. The messages are cleared first because the audit has already left some.
    CurrentUserType = 0;
    messages.clear();
    Trigger("actSellorderdelete");
    EXPECT_EQ(messages, QStringList{"警告|已审核的单据只能由管理员删除"});
    CurrentUserType = 1;
    messages.clear();
    Trigger("actSellorderdelete");
    EXPECT_TRUE(messages.contains("提示|删除完成")) << messages.join('\n').toStdString();
    // The audit's 10 pieces return to stock, 90 + 10 = 100. Counts cannot be negative, so a sum of
    // 0 means that the order, its debt and its payment are each gone.
    EXPECT_DOUBLE_EQ(StockQuantity(row), 100);
    EXPECT_EQ(Count("select count(*) from SalesOrder") + Count("select count(*) from MoneyNeed") +
                  Count("select count(*) from ChargeDetail"),
              0);
}

TEST_F(SellListTest, TheExportQuotesValuesAndLeavesCodesOutWithoutTheRight) {
    AddSalesOrder({"SD1", "C,1", "华强, \"电子\"", 10}, {{"LM358", "TI", "", "", "", "GY", "", "", "", 5, 2, 1, 0, 2}});
    Find();
    const QString file = ClientFolder() + "sales";
    // The answer has no extension, and the file is expected under the name with ".CSV" added. The
    // second export below gives a name ending in ".csv", which is kept as it is.
    Form().askExportFile = [&] { return file; };
    Trigger("actSellOuput");
    QFile out(file + ".CSV");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The file is written in the ANSI code page, so it is converted before comparing. Rows end in
    // CRLF; empty parts are skipped so that a final line break does not count as a third line.
    const QStringList lines =
        QString::fromStdString(rd::Utf8FromAnsi(out.readAll().toStdString())).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("销售单号,客户编码,客户名称,"));
    EXPECT_TRUE(lines[1].startsWith("SD1,\"C,1\",\"华强, \"\"电子\"\"\",")) << lines[1].toStdString();
    EXPECT_TRUE(messages.contains("提示|导出完毕"));

    CurrentUserType = 0;
    PrivilegeList = {"actSellOuput", "BtnFind"};
    // A new window is built for the restricted user. The customer code column stays in the export
    // but is empty, hence the two commas after SD1, and the line's "GY" must not appear anywhere.
    form_.reset();
    Find();
    Form().askExportFile = [&] { return file + "2.csv"; };
    Trigger("actSellOuput");
    QFile limited(file + "2.csv");
    ASSERT_TRUE(limited.open(QIODevice::ReadOnly));
    const QString text = QString::fromStdString(rd::Utf8FromAnsi(limited.readAll().toStdString()));
    EXPECT_TRUE(text.contains("\r\nSD1,,\"华强, \"\"电子\"\"\",")) << text.toStdString();
    EXPECT_FALSE(text.contains("GY"));
}

TEST_F(SellListTest, AnEmptyExportSaysSo) {
    AddSalesOrder({"SD1"}, {});
    Find();
    // The order number is typed after the search and Find() is not called again. The export must
    // report that nothing matches and must not leave an empty file behind.
    Form().edtordercode->setText("none");
    Form().askExportFile = [&] { return ClientFolder() + "empty.csv"; };
    Trigger("actSellOuput");
    EXPECT_TRUE(messages.contains("导出提示|没有满足条件的销售单"));
    EXPECT_FALSE(QFile::exists(ClientFolder() + "empty.csv"));
}

// Profit here is quantity * (last number - third number) of a line. For li that is 10 * (3 - 1) =
// 20 plus 0 for the line without quantity; for wang 4 * (3 - 5) = -8, so a loss keeps its sign.
// The order whose salesman is a single space gets no bar.
TEST_F(SellListTest, TheProfitChartSumsRunsOfEqualKeys) {
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    OrderHead a{"SD1", "C1", "客户甲"};
    a.person = "li";
    OrderHead b{"SD2", "C2", "客户乙"};
    b.person = "wang";
    OrderHead c{"SD3", "C3", "客户丙"};
    c.person = " ";
    AddSalesOrder(a, {{"LM358", "", "", "", "", "", "", "", "", 10, 0, 1, 0, 3},
                      {"NE555", "", "", "", "", "", "", "", "", 0, 0, 1, 0, 3}});
    AddSalesOrder(b, {{"LM358", "", "", "", "", "", "", "", "", 4, 0, 5, 0, 3}});
    AddSalesOrder(c, {{"LM358", "", "", "", "", "", "", "", "", 1, 0, 1, 0, 3}});
    Form().datetime1->setDate(QDate::currentDate().addDays(-1));
    QList<TchartItem> bars;
    QString title;
    // One trigger opens two dialogs in turn: the chooser, where the first option groups by
    // salesman, and then the chart. The bars and title are copied out here because the chart is
    // only at hand during this call.
    modal = [&](QWidget* w) {
        if (auto* chooser = qobject_cast<TChoseOptionForm*>(w)) {
            chooser->show();
            chooser->findChild<QAbstractButton*>("option0")->click();
            QTest::mouseClick(chooser->btnsubmit, Qt::LeftButton);
            return chooser->result();
        }
        if (auto* chart = qobject_cast<TTee_SellMoneyForm*>(w)) {
            chart->show();
            bars = chart->Bars();
            title = chart->title;
        }
        return int(QDialog::Rejected);
    };
    Trigger("actSellCountMoney");
    EXPECT_EQ(title, "按销售员统计");
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].DispTxt, "li");
    EXPECT_DOUBLE_EQ(bars[0].DispValue, 20);
    EXPECT_EQ(bars[1].DispTxt, "wang");
    EXPECT_DOUBLE_EQ(bars[1].DispValue, -8);

    // Moving the start to today leaves no span between the dates. The action must then ask for a
    // period and open no chart.
    Form().datetime1->setDate(QDate::currentDate());
    messages.clear();
    Trigger("actSellCountMoney");
    EXPECT_EQ(messages, QStringList{"提示|请选择统计的时间段"});
}

// SD1 owes 100 - 30 = 70. SD2 has no ChargeDetail row at all, so its sum of receipts is empty and
// must count as 0, leaving the full 50; the total is 70 + 50 = 120.
TEST_F(SellListTest, AStatementOwesTheWholeAmountOfAnOrderWithoutReceipts) {
    OrderHead paid{"SD1", "C1", "客户甲", 100, 30};
    paid.audited = true;
    OrderHead open{"SD2", "C1", "客户甲", 50};
    open.audited = true;
    AddSalesOrder(paid, {});
    AddSalesOrder(open, {});
    Exec("update SalesOrder set SalesStatus=1");
    Exec("insert into ChargeDetail(OrderCode,TotalCount,CagOrIcm) values('SD1',30,1)");
    QFile tpl(ClientFolder() + "SellPair.xml");
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write("<Report/>");
    tpl.close();
    Exec("insert into PrintTemplate(PrintItem,Template,MD5) values('SellPair','PFJlcG9ydC8+','x')");
    QString content;
    // Takes the place of the preview. The third argument is the path of the data file, which is
    // read during the call so that its text can be checked afterwards.
    modules::Reports().ReportPreview = [&](const QString&, const QString&, const QString& data) {
        QFile f(data);
        if (f.open(QIODevice::ReadOnly)) content = QString::fromUtf8(f.readAll());
    };
    Form().BuyerType->setCurrentIndex(sales::kByCustomerCode);
    Form().edtbuyer->setText("C1");
    Form().datetime1->setDate(QDate::currentDate());
    Trigger("actPairMoney");
    EXPECT_TRUE(content.contains("<notpay>50</notpay>")) << content.toStdString();
    EXPECT_TRUE(content.contains("<notpayTotal>120</notpayTotal>")) << content.toStdString();
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='对账' and NewData='客户:C1'"), 1);
}

TEST_F(SellListTest, EachFilterAsTypedSendsItsCondition) {
    // Added before Form() builds the window, because a later case looks this name up in the
    // salesman box.
    AddUser("o'brien", "pw", 0);
    TOrder_QrySellForm& f = Form();
    const QDate today = QDate::currentDate();
    // Puts every filter back to a known state, so that a case shows only the condition it sets
    // itself and nothing left over from the one before.
    const auto reset = [&] {
        for (QLineEdit* e : {f.edtordercode, f.edtProductor, f.edtbuyer}) e->clear();
        Choose(f.ProductType, 0);
        Choose(f.BuyerType, sales::kByCustomerName);
        for (QComboBox* c : {f.EdtSeller, f.cbbstatus, f.cbbaudit}) Choose(c, 0);
        f.datetime1->setDate(today.addDays(-30));
        f.datetime2->setDate(today);
    };
    // The end bound is the last moment of the day that an SQL Server datetime can hold;
    // 23:59:59.999 would be rounded up to midnight of the next day.
    const QString range = " and (a.createtime between '" + today.addDays(-30).toString("yyyy-MM-dd") + "' and '" +
                          today.toString("yyyy-MM-dd") + " 23:59:59.997')";
    using C = tradetest::FilterCase;
    ExpectFilters(
        f.BtnFind, reset,
        {
            C{"nothing set", [] {}, "where (SalesOrderID>0)" + range},
            C{"customer name", [&] { TypeInto(f.edtbuyer, "O'Neil"); }, "and(a.CompanyName like '%O''Neil%')"},
            C{"customer code",
              [&] {
                  // A customer code is matched exactly, as is a linkman, while a customer name may
                  // match anywhere in the text. In each case the typed apostrophe must arrive
                  // doubled.
                  Choose(f.BuyerType, sales::kByCustomerCode);
                  TypeInto(f.edtbuyer, "C'1");
              },
              "and(a.CompanyCode='C''1')"},
            C{"linkman",
              [&] {
                  Choose(f.BuyerType, sales::kByLinkman);
                  TypeInto(f.edtbuyer, "Wang'5");
              },
              "and(a.Linkman='Wang''5')"},
            C{"brand",
              [&] {
                  Choose(f.ProductType, 1);
                  TypeInto(f.edtProductor, "T'I");
              },
              "where (SalesOrderID>0)and(pproductor like '%T''I%')"},
            C{"salesman", [&] { Choose(f.EdtSeller, f.EdtSeller->findText("o'brien")); },
              "and(SalesUserName='o''brien')"},
            C{"unpaid, not audited",
              [&] {
                  Choose(f.cbbstatus, 2);
                  Choose(f.cbbaudit, 2);
              },
              "and(a.payamount=0)and(Audited=0)"},
            C{"dates",
              [&] {
                  f.datetime1->setDate({2024, 3, 1});
                  f.datetime2->setDate({2024, 3, 7});
              },
              " and (a.createtime between '2024-03-01' and '2024-03-07 23:59:59.997')"},
            C{"an order number leaves the others out",
              [&] {
                  // Both fields are filled, but only the order number may reach the query. The
                  // fourth value of the case is text that must not occur in it.
                  TypeInto(f.edtordercode, "SD'1");
                  TypeInto(f.edtbuyer, "O'Neil");
              },
              "and(OrderCode like 'SD''1%')", "CompanyName like"},
        });
}

TEST_F(SellListTest, ArrearsSumWhatEachCustomerStillOwes) {
    // The name goes through SqlQuoted because of its apostrophe. The creation time is pasted in
    // unquoted, as it is an SQL expression such as getdate() that the server has to evaluate.
    const auto need = [&](const std::string& code, const std::string& name, int needPay, int payed, int type,
                          const std::string& created) {
        Exec(
            "insert into MoneyNeed(NeedGuid,OrderCode,CompanyCode,CompanyName,NeedPay,Payed,MoneyType,CreateTime) "
            "values(newid(),'X','" +
            code + "'," + rd::SqlQuoted(name) + "," + std::to_string(needPay) + "," + std::to_string(payed) + "," +
            std::to_string(type) + "," + created + ")");
    };
    // C1 owes 100 - 30 = 70 now and 50 from 60 days ago, 120 together. "O'Neil Ltd" has the same
    // code but stays a row of its own, so the name is part of the grouping. C2 owes 0, C4 is at 20
    // - 25 = -5 and C3 has money type 0, so none of them is listed.
    need("C1", "O'Neil", 100, 30, 1, "getdate()");
    need("C1", "O'Neil", 50, 0, 1, "dateadd(day,-60,getdate())");
    need("C1", "O'Neil Ltd", 5, 0, 1, "getdate()");
    need("C2", "Settled", 80, 80, 1, "getdate()");
    need("C3", "Payable", 70, 0, 0, "getdate()");
    need("C4", "Overpaid", 20, 25, 1, "getdate()");
    // Reads the rows as "name|amount" and sorts them. A space sorts before "|", which is why
    // "O'Neil Ltd" comes before "O'Neil" in the expected lists.
    const auto rows = [](TMoneyQianCountFrm* f) {
        QStringList found;
        for (int r = 0; r < f->qryqiancount->RecordCount(); ++r) {
            f->qryqiancount->SetRecNo(r + 1);
            found << QString::fromStdString(f->qryqiancount->FieldByName("CompanyName").AsString() + "|" +
                                            f->qryqiancount->FieldByName("needcount").AsString());
        }
        found.sort();
        return found;
    };
    QStringList atOpen, filtered;
    modal = [&](QWidget* w) {
        auto* f = qobject_cast<TMoneyQianCountFrm*>(w);
        if (!f) return int(QDialog::Rejected);
        f->show();
        atOpen = rows(f);
        TypeInto(f->edtbuyer, "O'Neil");
        QTest::mouseClick(f->BtnFind, Qt::LeftButton);
        filtered = rows(f);
        return int(QDialog::Accepted);
    };
    Trigger("actCountQian");
    // At first whatever the date; then the last 30 days of the typed name.
    EXPECT_EQ(atOpen, (QStringList{"O'Neil Ltd|5", "O'Neil|120"}));
    // The 50 from 60 days ago drops out and leaves 70. "O'Neil Ltd" is still there because the
    // typed name matches as part of a longer one.
    EXPECT_EQ(filtered, (QStringList{"O'Neil Ltd|5", "O'Neil|70"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

}  // namespace
