// Stock work by a clerk who may not see cost, list price or supplier: the
// merge, the split and the goods movement hide those values and keep them,
// so that an administrator afterwards finds the new rows with their cost,
// price and supplier, and the movement with its price.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/stock/liuadd_form.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "CorvaClient/trade/stock/stock_merge_form.h"
#include "CorvaClient/trade/stock/stock_split_form.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDialog>
#include <QPushButton>

namespace {

using stocktest::Row;

// The columns of the merge and split grids that need a right.
constexpr int kCost = 6, kPrice = 7, kSupplier = 11;

// Each test logs in as the clerk, installs a handler with `OnDialog` and then clicks the action.
// What the clerk could not see is checked afterwards, through an administrator's stock query or
// straight from the tables.
class StockRightsFlowTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        AddClerk("clerk",
                 {"actStockQry", "actMergeStock", "actSplitStock", "actliudong"}, {});
    }
    // Runs the dialog the action opens as the user would: shown, driven by
    // `act`, its result as it closed.
    template <class Dialog>
    void OnDialog(std::function<void(Dialog&)> act) {
        // `OnDialog` returns before any dialog exists, so `act` is copied into the handler. What
        // the test's own lambda refers to must live until the action has been clicked.
        modal = [act](QWidget* w) {
            auto* dialog = qobject_cast<Dialog*>(w);
            if (!dialog) return int(QDialog::Rejected);
            dialog->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            act(*dialog);
            dialog->hide();
            // The dialog's own result is passed on, so saving and leaving it stay distinct for the
            // code that opened it.
            return dialog->result();
        };
    }
    // Asks the column itself, so a value can be present in the grid and still count as hidden.
    static bool Shown(const TExcelGrid* grid, int col) { return grid->Columns()[col].Visible(); }
};

TEST_F(StockRightsFlowTest, AClerkMergesAndTheAdministratorSeesTheSumAndTheRightCost) {
    // The two lots differ in quantity and place alone. With equal cost, price and supplier there
    // is one right answer for the merged row.
    const int a = AddStock({"LM358", "TI", "SOP8", 100, 1.2345, 2.5, "GY1", "A1"});
    const int b = AddStock({"LM358", "TI", "SOP8", 50, 1.2345, 2.5, "GY1", "A2"});
    StartAs("clerk", "pw");
    TStockQryForm& query = OpenStockQuery();
    Search(query, "LM358");
    ASSERT_EQ(query.Stock()->RecordCount(), 2);
    EXPECT_FALSE(query.GridStock->VisibleFields().contains("PCostPrice"));
    ClickRows(query.GridStock, {0, 1});
    // Starts as false, so the check after the click also fails if the dialog never opened.
    bool hidden = false;
    OnDialog<Tfrm_stockmerge>([&](Tfrm_stockmerge& d) {
        // The grid that receives the merged row must hide all three columns; in the source grid
        // the cost is checked.
        hidden = !Shown(d.ExcelGrid2, kCost) && !Shown(d.ExcelGrid2, kPrice) && !Shown(d.ExcelGrid2, kSupplier) &&
                 !Shown(d.ExcelGrid1, kCost);
        // 100 + 50: the merged row takes up the whole of both lots, which is why both must end at
        // 0.
        TypeIntoCell(d.ExcelGrid2, 3, 0, "150");
        QTest::mouseClick(d.SaveBtn, Qt::LeftButton);
    });
    ClickAction(&query, "actMergeStock");
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(messages.contains("提示|合并成功")) << messages.join("\n").toStdString();
    EXPECT_EQ(Quantity(a), 0);
    EXPECT_EQ(Quantity(b), 0);

    // A new login on the same data. From here on the administrator's query is used, not the
    // clerk's.
    StartAs("admin", "admin");
    TStockQryForm& admin = OpenStockQuery();
    Search(admin, "LM358");
    // The sources now hold 0, so a quantity of 150 identifies the merged row.
    const int merged = RowOf(*admin.Stock(), "PQuantity", "150");
    ASSERT_GE(merged, 0);
    EXPECT_TRUE(admin.GridStock->VisibleFields().contains("PCostPrice"));
    // Four decimals on purpose: a cost rounded to 1.23 on its way through the hidden column would
    // fail.
    EXPECT_EQ(stock::FieldNumber(*admin.Stock(), merged, "PCostPrice"), 1.2345);
    EXPECT_EQ(stock::FieldNumber(*admin.Stock(), merged, "PPrice"), 2.5);
    EXPECT_EQ(stock::FieldText(*admin.Stock(), merged, "CompanyCode"), "GY1");
}

TEST_F(StockRightsFlowTest, AClerksSplitRowsCarryTheSourcesCostPriceAndSupplier) {
    const int a = AddStock({"NE555", "ST", "DIP8", 100, 0.75, 1.5, "GY2"});
    StartAs("clerk", "pw");
    TStockQryForm& query = OpenStockQuery();
    Search(query, "NE555");
    ClickRows(query.GridStock, {0});
    OnDialog<Tfrm_stocksplit>([&](Tfrm_stocksplit& d) {
        EXPECT_FALSE(Shown(d.ExcelGrid2, kCost));
        // Column 3 is the quantity in both grids. 40 leave the source row here and the same 40 are
        // typed for the new row below, so 100 - 40 = 60 remain.
        TypeIntoCell(d.ExcelGrid1, 3, 0, "40");
        const QStringList typed = {"NE555", "ST", "DIP8", "40"};
        // Columns 0 to 3 are all the clerk enters. Cost, price and supplier are left alone, so the
        // stored values must come from the source row.
        for (int c = 0; c < typed.size(); ++c) TypeIntoCell(d.ExcelGrid2, c, 0, typed[c]);
        QTest::mouseClick(d.SaveBtn, Qt::LeftButton);
    });
    ClickAction(&query, "actSplitStock");
    EXPECT_EQ(Quantity(a), 60);
    // The queries below find the new row by its quantity of 40, which works only if exactly one
    // row has it.
    ASSERT_EQ(Count("select count(*) from Stock where PQuantity=40"), 1);
    EXPECT_EQ(Scalar("select PCostPrice from Stock where PQuantity=40").ToDouble(), 0.75);
    EXPECT_EQ(Scalar("select PPrice from Stock where PQuantity=40").ToDouble(), 1.5);
    EXPECT_EQ(Text("select CompanyCode from Stock where PQuantity=40"), "GY2");
}

TEST_F(StockRightsFlowTest, AClerksMovementRecordsThePriceAndSupplierItCouldNotSee) {
    AddStock({"AD620", "ADI", "SOP8", 30, 4, 9.5, "GY3", "A1"});
    StartAs("clerk", "pw");
    TStockQryForm& query = OpenStockQuery();
    Search(query, "AD620");
    ClickRows(query.GridStock, {0});
    OnDialog<TLiuaddform>([&](TLiuaddform& d) {
        // This grid has its own column order, so the constants of the merge and split grids do not
        // apply.
        EXPECT_FALSE(Shown(d.ExcelGrid1, 6));  // 单价
        EXPECT_FALSE(Shown(d.ExcelGrid1, 4));  // 供应商编码
        // Moves 10 of the 30 pieces to place B2, which no stock row had before.
        TypeIntoCell(d.ExcelGrid1, 5, 0, "10");
        TypeIntoCell(d.ExcelGrid1, 8, 0, "B2");
        QTest::mouseClick(d.btnok, Qt::LeftButton);
    });
    ClickAction(&query, "actliudong");
    EXPECT_TRUE(messages.contains("提示|保存成功")) << messages.join("\n").toStdString();
    EXPECT_EQ(Scalar("select PPrice from StockLD").ToDouble(), 9.5);
    // 10 pieces at the hidden price of 9.5 make 95, so the total too was worked out from a value
    // the clerk was not shown.
    EXPECT_EQ(Scalar("select TotalCount from StockLD").ToDouble(), 95);
    EXPECT_EQ(Text("select CompanyCode from StockLD"), "GY3");
    // The row at B2 was created by the movement. It must carry the cost of 4, which the clerk
    // never entered.
    EXPECT_EQ(Scalar("select PCostPrice from Stock where StoreLocation='B2'").ToDouble(), 4);
    EXPECT_EQ(Text("select CompanyCode from Stock where StoreLocation='B2'"), "GY3");
}

}  // namespace
