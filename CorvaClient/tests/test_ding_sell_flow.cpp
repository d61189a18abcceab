// Orders placed before goods move, tried as a new user would: a sales order
// taken in 新增销售订单, audited in 销售订单查询 and turned into a sales
// document through 生成销售单; and the open quantities that the stock query
// shows for audited open orders only.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/ding/ding_entry_form.h"
#include "CorvaClient/trade/ding/ding_qry_form.h"
#include "CorvaClient/trade/stock/stock_common.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each step goes through the ribbon or a list's action as a user would take it, and its effect is
// read back from the database or from the stock query.
class DingSellFlowTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        AddStock({"LM358", "TI", "SOP8", 500, 0.5, 1.2, "SUP1", "A1", "2024"});
    }
    // Enters an order in the window the ribbon's action opens and saves it.
    void EnterOrder(const char* action, const QString& model, const QString& quantity, const QString& price) {
        // Set inside the handler, which runs during RunAction. It stays false if the entry window
        // never opens or does not accept the order.
        bool saved = false;
        modal = [&](QWidget* w) {
            auto* form = qobject_cast<TDingEntryForm*>(w);
            if (!form) return int(QDialog::Rejected);
            form->show();
            // The number comes shortly after the window shows: later on a busy machine.
            EXPECT_TRUE(QTest::qWaitFor([form] { return !form->edtordernum->text().isEmpty(); }, 20000));
            QTest::keyClicks(form->EdtCode, "KH9");
            form->edtName->setText("新客户");
            TypeIntoCell(form->LineGrid(), 0, 0, model);
            // The cell editor is closed before the rest of the line is written, so the model typed
            // in it does not remain in an open editor.
            form->LineGrid()->HideEditor();
            form->SetLineText(0, "pproductor", "TI");
            form->SetLineText(0, "ppackage", "SOP8");
            form->SetLineText(0, "pproductdate", "2024");
            form->SetLineText(0, "pquantity", quantity);
            form->SetLineText(0, "pprice", price);
            QTest::mouseClick(form->findChild<QPushButton*>("BtnSubmit"), Qt::LeftButton);
            saved = form->modalResult == QDialog::Accepted;
            return form->modalResult;
        };
        main_->RunAction(QString::fromLatin1(action));
        // The handler refers to saved and to this call's arguments, so it is removed before they
        // go out of scope.
        modal = nullptr;
        ASSERT_TRUE(saved) << messages.join('\n').toStdString();
    }
    TDingQryForm& OpenList(const char* action, const char* cls) {
        main_->RunAction(QString::fromLatin1(action));
        auto* list = qobject_cast<TDingQryForm*>(main_->KeptWindow(QString::fromLatin1(cls)));
        // A list that is not among the kept windows is looked for below the main window, where its
        // object name equals the class name.
        if (!list) list = main_->findChild<TDingQryForm*>(QString::fromLatin1(cls));
        EXPECT_NE(list, nullptr);
        // Searching on each call reloads the rows, so a list opened earlier also shows what has
        // changed since.
        QTest::mouseClick(list->BtnFind, Qt::LeftButton);
        return *list;
    }
    QString OpenQuantity(const char* column) {
        // Opens and searches the stock query anew on each call, so the figure follows the latest
        // change. An item without an open quantity gives an empty text, not "0".
        TStockQryForm& query = OpenStockQuery();
        Search(query, "LM358");
        return stock::FieldText(*query.Stock(), 0, QString::fromLatin1(column));
    }
};

TEST_F(DingSellFlowTest, ASalesOrderBecomesASalesDocumentAndCountsOnlyWhileAuditedAndOpen) {
    StartAs("admin", "admin");
    ASSERT_TRUE(main_->Action("actDingsellOrder")->isEnabled());
    EnterOrder("actDingsellOrder", "LM358", "100", "2");
    EXPECT_EQ(Count("select count(*) from DingSellOrder where CompanyCode='KH9'"), 1);
    EXPECT_EQ(OpenQuantity("DingSellQuantity"), "");  // not audited yet

    TDingQryForm& list = OpenList("actdingsellqry", "TDingSellQryForm");
    ASSERT_EQ(list.Orders()->RecordCount(), 1);
    ClickRows(list.gridmaster, {0});
    // Not audited yet: no sales document is made of it.
    bool opened = false;
    // Records whether a window opens at all; for an unaudited order the action must stop at a
    // warning before that.
    modal = [&opened](QWidget*) {
        opened = true;
        return int(QDialog::Rejected);
    };
    // Earlier messages are dropped so that the single one counted below belongs to this click.
    messages.clear();
    ClickAction(&list, "actAddsellorder");
    modal = nullptr;
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).startsWith("警告|")) << messages.join('\n').toStdString();
    ClickAction(&list, "actDingAuditSellorder");
    EXPECT_EQ(Count("select count(*) from DingSellOrder where Audited=1"), 1);
    // Of the 100 ordered 30 count as sent, which leaves 70. The stock query shows that figure now,
    // and the sales document must open with it later.
    Exec("update DingSellOrderDetail set SendQuantity=30");
    EXPECT_EQ(OpenQuantity("DingSellQuantity"), "70");

    // 生成销售单: the sales document opens with what is still to deliver.
    bool stored = false;
    modal = [&](QWidget* w) {
        auto* order = qobject_cast<TOrderEntryForm*>(w);
        // Several documents share this form class, so the object name decides whether it is the
        // sales document.
        if (!order || w->objectName() != "TOrder_AddSellForm") return int(QDialog::Rejected);
        order->show();
        EXPECT_TRUE(QTest::qWaitFor([order] { return !order->edtordernum->text().isEmpty(); }, 20000));
        EXPECT_EQ(order->EdtCode->text(), "KH9");
        EXPECT_EQ(order->LineText(0, "pmodel"), "LM358");
        EXPECT_EQ(order->LineText(0, "pquantity"), "70");
        QTest::mouseClick(order->findChild<QPushButton*>("BtnSubmit"), Qt::LeftButton);
        // Tells only that the window came up and was submitted. That the document was saved is
        // proved by the counts after the action.
        stored = true;
        return int(QDialog::Accepted);
    };
    // The list is opened and searched again because the stock query was used in between, and a row
    // must be selected before the action.
    TDingQryForm& again = OpenList("actdingsellqry", "TDingSellQryForm");
    ClickRows(again.gridmaster, {0});
    ClickAction(&again, "actAddsellorder");
    modal = nullptr;
    ASSERT_TRUE(stored);
    EXPECT_EQ(Count("select count(*) from SalesOrder where CompanyCode='KH9'"), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from SalesOrderDetail where PModel='LM358' and PQuantity=70"), 1);

    // A cancelled order no longer counts.
    ClickRows(again.gridmaster, {0});
    ClickAction(&again, "actCancelDingSell");
    EXPECT_EQ(OpenQuantity("DingSellQuantity"), "");
}

TEST_F(DingSellFlowTest, APurchaseOrderCountsOnOrderOnceAudited) {
    StartAs("admin", "admin");
    EnterOrder("actdingbuyorder", "LM358", "7", "1");
    // As with sales orders, the 7 ordered are not shown before the audit.
    EXPECT_EQ(OpenQuantity("DingBuyQuantity"), "");
    TDingQryForm& list = OpenList("actdingbuyqry", "TDingBuyQryForm");
    ClickRows(list.gridmaster, {0});
    ClickAction(&list, "actDingAuditBuyorder");
    EXPECT_EQ(OpenQuantity("DingBuyQuantity"), "7");
    TDingQryForm& again = OpenList("actdingbuyqry", "TDingBuyQryForm");
    ClickRows(again.gridmaster, {0});
    // Confirming the order closes it, so its 7 pieces drop out of the open quantity although it
    // was audited.
    ClickAction(&again, "actDingBuyConfirmed");
    EXPECT_EQ(OpenQuantity("DingBuyQuantity"), "");
}

}  // namespace
