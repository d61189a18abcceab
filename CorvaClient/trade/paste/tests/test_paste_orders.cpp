// Paste entry: the rows' mapping as a table, then the dialogs against a
// real data service driven by their buttons.
#include "CorvaClient/trade/paste/order_paste_form.h"
#include "CorvaClient/trade/paste/paste_orders.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "testing/shell_fixture.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Builds a sales row of 31 cells, blank except for the code (0), model (20) and quantity (24) that
// make a row valid. `more` is applied last, so a case can add header or line cells, or replace one
// of the three.
QStringList SellRow(const QString& code, const QString& model, const QString& quantity,
                    std::initializer_list<std::pair<int, QString>> more = {}) {
    // The cells have to exist before they are assigned by index, since operator[] does not grow a
    // list.
    QStringList cells(31);
    cells[0] = code;
    cells[20] = model;
    cells[24] = quantity;
    for (const auto& [col, text] : more) cells[col] = text;
    return cells;
}

// A fixed clock handed to the mapping, so that dates falling back to "now" can be compared
// exactly.
const QDateTime kNow(QDate(2026, 2, 3), QTime(9, 30));

// Blank means blank after trimming: a code or model of one space is refused. The quantity may have
// spaces around it and decimals (" 2.5 "), but a thousands separator ("1,000") makes it no number.
TEST(PasteMapping, WhichRowsAreTaken) {
    struct Case {
        QStringList cells;
        bool valid;
    } cases[] = {{SellRow("S1", "LM358", "10"), true},     {SellRow(" ", "LM358", "10"), false},
                 {SellRow("S1", " ", "10"), false},        {SellRow("S1", "LM358", ""), false},
                 {SellRow("S1", "LM358", "1,000"), false}, {SellRow("S1", "LM358", " 2.5 "), true},
                 {QStringList(31), false}};
    // The joined cells are printed on failure, as the cases carry no name of their own.
    for (const Case& c : cases) EXPECT_EQ(paste::IsSellRowValid(c.cells), c.valid) << c.cells.join('|').toStdString();
}

// Rows 0 and 3 share a code because " S1 " is trimmed; row 1 has no model and is dropped. The
// dropped row still keeps its place in the count, so `rowsOf` reads {0, 3} and {2}, the indexes a
// dialog needs to find the rows in its grid.
TEST(PasteMapping, SalesRowsOfOneCodeBecomeOneOrderWithItsDefaults) {
    QList<QList<int>> rowsOf;
    const auto orders = paste::SellOrders(
        {SellRow("S1", "LM358", "10", {{3, "2026-01-10"}, {10, "5"}, {15, "x"}, {25, "1.5"}, {28, "GY"}}),
         SellRow("bad", "", "1"), SellRow("S2", "NE555", "3", {{3, "not a date"}, {19, "2026-03-01"}}),
         SellRow(" S1 ", "TL431", "4")},
        kNow, {7, "clerk"}, &rowsOf);
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(rowsOf, (QList<QList<int>>{{0, 3}, {2}}));
    const TModelSellOrderEx& a = orders[0];
    EXPECT_EQ(a.OrderCode, "S1");
    EXPECT_EQ(a.Stocks.size(), 2);
    EXPECT_EQ(a.OrderDate.date(), QDate(2026, 1, 10));
    EXPECT_EQ(a.moneydate, QDate(2026, 1, 17));  // 7 days after the order date
    EXPECT_EQ(a.DepositAmount, 5);
    // Text that is no number, the "x" in cell 15, does not invalidate the row; the value falls to
    // 0.
    EXPECT_EQ(a.TaxRate, 0);
    EXPECT_EQ(a.AddUserID, 7);
    EXPECT_EQ(a.AddUserName, "clerk");
    EXPECT_EQ(a.Stocks[0].Psellprice, 1.5);
    EXPECT_EQ(a.Stocks[0].CompanyCode, "GY");
    // Lines point to their order through its GUID, and each needs a GUID of its own, even within
    // one order.
    EXPECT_EQ(a.Stocks[1].SalesOrderGuid, a.SalesOrderGUID);
    EXPECT_NE(a.Stocks[0].SalesOrderDetailGUID, a.Stocks[1].SalesOrderDetailGUID);
    const TModelSellOrderEx& b = orders[1];
    EXPECT_EQ(b.OrderDate, kNow);  // not a date: now
    // A due date typed in cell 19 wins over the default; seven days after kNow would have given
    // 2026-02-10.
    EXPECT_EQ(b.moneydate, QDate(2026, 3, 1));
    // Unlike the order date and the due date, the sales date has no default and stays invalid when
    // its cell is blank.
    EXPECT_FALSE(b.SalesDate.isValid());
}

// The in-stock grid has another layout: code in 1, supplier in 2, model in 15, quantity in 19,
// cost in 20. The supplier of the header is copied to the line, and the name typed in cell 12
// gives way to the creator passed in.
TEST(PasteMapping, InstockRowsTakeTheHeadersSupplierAndTheUserAsCreator) {
    QStringList row(28);
    row[1] = "R1";
    row[2] = "GY9";
    row[12] = "somebody";
    row[15] = "LM358";
    row[19] = "6";
    row[20] = "0.8";
    const auto orders = paste::InstockOrders({row}, kNow, {3, "clerk"});
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].InStockDate, kNow);
    EXPECT_EQ(orders[0].AddUserName, "clerk");
    EXPECT_EQ(orders[0].Stocks[0].CompanyCode, "GY9");
    EXPECT_EQ(orders[0].Stocks[0].PCostPrice, 0.8);
    EXPECT_EQ(orders[0].Stocks[0].InstockGuid, orders[0].InStockGUID);
}

// Header cells are compared after trimming, and just among valid rows of one code. A blank against
// a value is a difference too, as the freight case shows. Several clashes of one code come in
// column order, and row numbers are places in the grid: the second S1 row counts as 3 when an S2
// row lies between.
TEST(PasteMapping, RowsOfOneCodeWhoseHeadersDifferAreNamed) {
    struct Case {
        const char* what;
        QList<QStringList> rows;
        QStringList clashes;
    } cases[] = {
        {"same header, two lines", {SellRow("S1", "LM358", "1", {{1, "KH1"}}), SellRow(" S1", "NE555", "2", {{1, "KH1 "}})}, {}},
        {"two customers",
         {SellRow("S1", "LM358", "1", {{1, "KH1"}}), SellRow("S2", "X", "1"), SellRow("S1", "NE555", "2", {{1, "KH2"}})},
         {"单号 S1：第 1 行与第 3 行的“客户编码”不同"}},
        {"a freight left out and a date",
         {SellRow("S1", "LM358", "1", {{16, "5"}}), SellRow("S1", "NE555", "2", {{3, "2026-01-02"}})},
         {"单号 S1：第 1 行与第 2 行的“单据日期”不同", "单号 S1：第 1 行与第 2 行的“运费”不同"}},
        {"an invalid row does not count", {SellRow("S1", "LM358", "1"), SellRow("S1", "", "2", {{1, "KH9"}})}, {}},
        {"line cells may differ", {SellRow("S1", "LM358", "1", {{25, "1"}}), SellRow("S1", "LM358", "1", {{25, "2"}})}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(paste::SellHeaderClashes(c.rows), c.clashes) << c.what;

    // Both rows need a code, model and quantity, because an invalid row is left out of the
    // comparison and no clash would be found.
    QStringList first(28), second(28);
    for (QStringList* row : {&first, &second}) {
        (*row)[1] = "R1";
        (*row)[15] = "LM358";
        (*row)[19] = "1";
    }
    first[3] = "供应商甲";
    second[3] = "供应商乙";
    EXPECT_EQ(paste::InstockHeaderClashes({first, second}), QStringList{"单号 R1：第 1 行与第 2 行的“供应商”不同"});
}

// Gives the dialog tests a data service and a logged-in user, whose name the dialogs store as the
// creator of the orders.
class PasteFormTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
    }
    // SetCellText takes the column before the row, the reverse of the indexing of `rows`.
    static void Fill(TExcelGrid* grid, const QList<QStringList>& rows) {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) grid->SetCellText(c, r, rows[r][c]);
    }
};

// An order whose code is already stored is refused on its own while the others go through: S1 and
// S2 bring four lines, S3 stays behind. The success message counts lines (4), not orders (2), and
// the log gets one entry per stored order.
TEST_F(PasteFormTest, ThreeOrdersOfFiveRowsOneRefusedAndNothingStoredTwice) {
    // The seeded order occupies the code S3, so the total below is 3: this one plus S1 and S2.
    Exec("insert into SalesOrder(SalesOrderGUID,OrderCode,CreateTime) values('{OLD}','S3',getdate())");
    TOrderSellPasteForm form;
    form.show();
    Fill(form.ExcelGrid1, {SellRow("S1", "LM358", "10"), SellRow("S1", "NE555", "5"), SellRow("S2", "TL431", "1"),
                           SellRow("S2", "BAV99", "2"), SellRow("S3", "LM324", "3")});
    QTest::mouseClick(form.BtnSubmit, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("保存成功|成功保存了4条记录")) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.join('\n').contains("S3"));
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 3);
    EXPECT_EQ(Count("select count(*) from SalesOrderDetail"), 4);
    EXPECT_EQ(Count("select count(*) from SalesOrder where OrderCode='S1' and AddUserName='admin'"), 1);
    EXPECT_EQ(Count("select count(*) from OperationLog where OperateName='批量增销售单'"), 2);
    // Only the refused row is left in the grid.
    EXPECT_EQ(form.ExcelGrid1->GetCellText(0, 0), "S3");
    // The S3 row has moved up from row 4 to row 0, and the rows below it are blank.
    EXPECT_EQ(form.ExcelGrid1->GetCellText(0, 1), "");

    // Emptied so that the second click is judged by its own messages. Submitting the leftover row
    // again must leave both counts as they were.
    messages.clear();
    QTest::mouseClick(form.BtnSubmit, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("提示|没有正确的记录")) << messages.join('\n').toStdString();
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 3);
    EXPECT_EQ(Count("select count(*) from SalesOrderDetail"), 4);
}

// A clash stops the whole grid, not just its own code: S2 is without fault here and yet no order
// is stored. Once the cell is mended, the same grid goes through in one click.
TEST_F(PasteFormTest, RowsOfOneCodeWithDifferentCustomersAreRefusedNamedAndKept) {
    TOrderSellPasteForm form;
    form.show();
    Fill(form.ExcelGrid1, {SellRow("S1", "LM358", "10", {{1, "KH1"}}), SellRow("S2", "TL431", "1"),
                           SellRow("S1", "NE555", "5", {{1, "KH2"}})});
    QTest::mouseClick(form.BtnSubmit, Qt::LeftButton);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith("警告|")) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.last().contains("单号 S1：第 1 行与第 3 行的“客户编码”不同")) << messages.last().toStdString();
    EXPECT_EQ(Count("select count(*) from SalesOrder"), 0);
    EXPECT_EQ(form.ExcelGrid1->GetCellText(1, 2), "KH2") << "the rows stay for the user to mend";

    form.ExcelGrid1->SetCellText(1, 2, "KH1");
    messages.clear();
    QTest::mouseClick(form.BtnSubmit, Qt::LeftButton);
    EXPECT_TRUE(messages.contains("保存成功|成功保存了3条记录")) << messages.join('\n').toStdString();
    // Joined through the GUID to prove that both S1 lines hang on one order that carries the
    // mended customer.
    EXPECT_EQ(Count("select count(*) from SalesOrderDetail d join SalesOrder o on o.SalesOrderGUID=d.SalesOrderGUID "
                    "where o.OrderCode='S1' and o.CompanyCode='KH1'"),
              2);
}

// With no row refused, the dialog accepts and hides itself. It is opened with show(), which does
// not block, so the test can click the button and then read modalResult.
TEST_F(PasteFormTest, TheInstockDialogClosesAfterStoring) {
    TOrderinstockpasteForm form;
    form.show();
    QStringList row(28);
    row[1] = "R1";
    row[15] = "LM358";
    row[19] = "6";
    Fill(form.ExcelGrid1, {row});
    QTest::mouseClick(form.BtnSubmit, Qt::LeftButton);
    EXPECT_EQ(form.modalResult, int(QDialog::Accepted));
    EXPECT_EQ(Count("select count(*) from InStockOrderDetail where PModel='LM358'"), 1);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
