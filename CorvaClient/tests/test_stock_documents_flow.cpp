// Documents started from the stock grid: each action opens its window as
// the ribbon opens it and fills it through the window's own methods, one
// line or inquiry row per selected stock row, with the values the user may
// not see kept; and the supplier behind a row, and the customer picker of a
// goods movement.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/office/customers/chose_customer_form.h"
#include "CorvaClient/trade/quote/quote_entry_form.h"
#include "CorvaClient/trade/stock/liuadd_form.h"
#include "testing/list_steps.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

// Two lots of one model, differing in brand, package, cost, price and supplier, are the source for
// all tests. A test searches them, sorts them into a known order, selects rows and starts an
// action, while the `modal` handler looks into the window that opens. The handler copies the
// values into local variables, and most windows are then rejected, so the checks concern what was
// filled in and not what was saved. The handler has to be set before the click, because the window
// runs within it.
class StockDocumentsFlowTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The lots share just their model, so a value taken from the wrong row shows up: cost 8
        // and SUP1 here, cost 0.6 and SUP2 in the next.
        AddStock({"NE555", "ST", "DIP8", 300, 8, 12.5, "SUP1", "A1", "2023"});
        AddStock({"NE555", "TI", "SOP8", 40, 0.6, 1, "SUP2", "A2", "2024"});
    }
    // Selects both rows of the search, clicks the action and keeps what
    // the window it opened showed.
    template <class Window>
    void Run(TStockQryForm& query, const char* action, std::function<void(Window&)> look) {
        // Proves that a window of the expected type really came. Without it a missing window would
        // show up merely as odd values in the caller.
        bool opened = false;
        modal = [&](QWidget* w) {
            auto* window = qobject_cast<Window*>(w);
            if (!window) return int(QDialog::Rejected);
            opened = true;
            look(*window);
            return int(QDialog::Rejected);
        };
        // After `Searched`, row 0 is the TI lot and row 1 the ST lot.
        ClickRows(query.GridStock, {0, 1});
        ClickAction(&query, action);
        EXPECT_TRUE(opened) << action;
    }
    // The rows in the stock grid's order: the TI row shown first.
    TStockQryForm& Searched() {
        TStockQryForm& query = OpenStockQuery();
        Search(query, "NE555");
        // Descending by brand puts TI before ST; the checks on row and line numbers rely on it.
        query.GridStock->SortBy({{"PProductor", true}});
        return query;
    }
};

TEST_F(StockDocumentsFlowTest, InquiriesGetOneRowPerStockRowWithTheListPrice) {
    StartAs("admin", "admin");
    TStockQryForm& query = Searched();
    for (const char* action : {"actquoteCustom", "actquotemyself"}) {
        QList<QStringList> rows;
        // Reset for each action, so the second cannot pass with the result of the first.
        int mode = -1;
        Run<TQuoteEntryForm>(query, action, [&](TQuoteEntryForm& w) {
            mode = w.property("opertype").toInt();
            for (int r = 0; r < w.quotegrid->RowCount(); ++r) {
                QStringList cells;
                // The first seven columns are enough to reach the list price, which is the last of
                // them.
                for (int c = 0; c < 7; ++c) cells << w.quotegrid->GetCellText(c, r);
                rows << cells;
            }
        });
        EXPECT_EQ(mode, int(OTAdd)) << action;
        // The second cell is 1 in both rows although 40 and 300 are in stock. The last is the list
        // price, 1 and 12.5, not the cost.
        EXPECT_EQ(rows, (QList<QStringList>{{"NE555", "1", "TI", "SOP8", "2024", "", "1"},
                                            {"NE555", "1", "ST", "DIP8", "2023", "", "12.5"}}))
            << action;
    }
}

TEST_F(StockDocumentsFlowTest, OrdersOfAClerkKeepCostAndSupplierHeMayNotSee) {
    // No right named actaddInstockOrder is in the list, yet the loop below clicks that action too
    // and expects its window.
    AddClerk("clerk", {"actStockQry", "actAddsellorder", "ActAddJiagongorder", "actbuyorder"}, {});
    StartAs("clerk", "pw");
    TStockQryForm& query = Searched();
    for (const char* action : {"actAddsellorder", "ActAddJiagongorder", "actaddInstockOrder"}) {
        int lines = 0;
        QString cost, model, supplier;
        Run<TOrderEntryForm>(query, action, [&](TOrderEntryForm& w) {
            lines = w.LineCount();
            model = w.LineText(1, "pmodel") + "/" + w.LineText(1, "pproductor");
            cost = w.LineText(1, "pcostprice");
            supplier = w.EdtCode->text();
        });
        EXPECT_EQ(lines, 2) << action;
        EXPECT_EQ(model, "NE555/ST") << action;
        EXPECT_EQ(cost, "8") << action;
        // The lines come from two suppliers but the order has one code field. SUP1 belongs to the
        // second row, so the last row decides. The field is not checked for the other two actions.
        if (QString(action) == "actaddInstockOrder") EXPECT_EQ(supplier, "SUP1") << "the last row's supplier";
    }
}

TEST_F(StockDocumentsFlowTest, TheMovementsCustomerComesFromThePicker) {
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,Phone,Address,CustomerType,AddUserID) "
        "values('{C1}','KH01','华强电子','王先生','0755-1','深圳',1,1)");
    StartAs("admin", "admin");
    TStockQryForm& query = Searched();
    QString code, name, linkman;
    // Called twice, one call inside the other: the movement window comes first, and the click on
    // its button opens the picker while that first call is still running. Hence both types are
    // handled here.
    modal = [&](QWidget* w) {
        if (auto* picker = qobject_cast<TChoseCustomerForm*>(w)) {
            picker->show();
            picker->FindTypeBox->setCurrentIndex(0);  // by code
            // KH is just the start of the code KH01, so the search has to match on part of it.
            QTest::keyClicks(picker->KeyEdit, "KH");
            picker->FindBtnClick();
            EXPECT_EQ(picker->CompanyList->count(), 1);
            // EXPECT does not end the handler, and `item(0)` of an empty list is null. Leaving
            // here makes the comparisons at the end fail instead of crashing.
            if (picker->CompanyList->count() == 0) return int(QDialog::Rejected);
            // The rectangle is in viewport coordinates, so the mouse events below go to the
            // viewport and not to the list widget.
            const QPoint item = picker->CompanyList->visualItemRect(picker->CompanyList->item(0)).center();
            // A single click first and then a double click, as a hand on the mouse would produce
            // them.
            QTest::mouseClick(picker->CompanyList->viewport(), Qt::LeftButton, {}, item);
            QTest::mouseDClick(picker->CompanyList->viewport(), Qt::LeftButton, {}, item);
            return int(QDialog::Accepted);
        }
        auto* movement = qobject_cast<TLiuaddform*>(w);
        if (!movement) return int(QDialog::Rejected);
        movement->show();
        // Returns after the picker has closed, so the three fields can be read straight away.
        QTest::mouseClick(movement->findChild<QToolButton*>("EdtCodeButton"), Qt::LeftButton);
        code = movement->EdtCode->text();
        name = movement->edtName->text();
        linkman = movement->EdtMan->text();
        return int(QDialog::Rejected);
    };
    ClickRows(query.GridStock, {0});
    ClickAction(&query, "actliudong");
    EXPECT_EQ(code, "KH01");
    EXPECT_EQ(name, "华强电子");
    EXPECT_EQ(linkman, "王先生");
}

TEST_F(StockDocumentsFlowTest, TheSupplierOpensFromTheButtonInItsCodesCell) {
    // Customer type 2 marks both suppliers, and their codes match the two stock rows.
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,Phone,Address,CustomerType,AddUserID) "
        "values('{S2}','SUP2','二号供应商','李先生','021-1','上海',2,1)");
    Exec(
        "insert into Customer(CustomerGUID,CompanyCode,CompanyName,LinkMan,Phone,Address,CustomerType,AddUserID) "
        "values('{S1}','SUP1','一号供应商','赵先生','021-2','上海',2,1)");
    StartAs("admin", "admin");
    TStockQryForm& query = Searched();
    int customType = -1;
    QStringList texts;
    modal = [&](QWidget* w) {
        // Recognised by object name and read through a property, so the test does not depend on
        // the window's class.
        if (w->objectName() != QLatin1String("TCustomerEditFrm")) return int(QDialog::Rejected);
        customType = w->property("CustomType").toInt();
        for (auto* edit : w->findChildren<QLineEdit*>()) texts << edit->text();
        return int(QDialog::Rejected);
    };
    // Row 0 is the TI lot, whose supplier code is SUP2.
    gui_test::ClickCellButton(query.GridStock, 0, "CompanyCode");
    // Stays at -1 if the window never opened; otherwise it must equal the type stored for the
    // supplier.
    EXPECT_EQ(customType, 2);
    EXPECT_FALSE(texts.isEmpty());
}

}  // namespace
