// The order entry base on a small document window of its own, shown and
// driven by keys and clicks against a real data service: the header made
// by the input kit walked by Enter into the lines, the pick list of a typed
// model taken with Enter, the "不打" box, stored amounts shown as stored.
#include "CorvaClient/foundation/documents/order_entry_form.h"

#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "testing/shell_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

namespace {

// A document with the parts every order has and nothing of its own.
class TTestOrderForm : public TOrderEntryForm {
public:
    // The order of these calls is the order of the header places and of the Enter walk, so moving
    // one changes what the first test expects.
    TTestOrderForm() : TOrderEntryForm(records::DocumentKind::SellOrder, nullptr) {
        setObjectName(QStringLiteral("TTestOrderForm"));
        edtordernum = AddEdit("edtordernum", QStringLiteral("单号："));
        orderDate = AddDate("edtOrderdate", QStringLiteral("单据日期："));
        seller = AddCombo("edtSeller", QStringLiteral("销售人员："), {QStringLiteral("admin")}, false);
        AddCompanyInputs(QStringLiteral("客户编码："), QStringLiteral("客户名称："), QStringLiteral("联系人："), 1);
        EdtRate = AddEdit("EdtRate", QStringLiteral("税率："), true);
        memo = AddMemo("Remark", QStringLiteral("备注："));
        BuildLineGrid(LineColumns({"chk", "pmodel", "pproductor", "pquantity", "psellprice", "paymentamount",
                                   "paymenttaxamount"}),
                      QStringLiteral("testorder"));
    }
    // Lets the tests look up which widget stands in which header cell.
    QGridLayout* Header() const { return headerLayout; }
    QDateEdit* orderDate;
    QComboBox* seller;
    QPlainTextEdit* memo;

protected:
    QString PriceField() const override { return QStringLiteral("psellprice"); }
    // The typed text is matched as a prefix, so LM finds LM358DR. The row and the replace flag
    // play no part here.
    QString PickListSql(int, const QString& key, bool) const override {
        return QStringLiteral("select PModel,PProductor,PQuantity,PPrice from Stock where PModel like ") +
               baseform::SqlT(key + QLatin1Char('%'));
    }
    // The stock's list price becomes the sale price. The quantity is left alone, and the replace
    // flag is ignored.
    void FillFromPick(int row, const documents::LineValues& stock, bool) override {
        SetLineText(row, QStringLiteral("pmodel"), stock.value("pmodel"));
        SetLineText(row, QStringLiteral("pproductor"), stock.value("pproductor"));
        SetLineText(row, QStringLiteral("psellprice"), stock.value("pprice"));
    }
    // This window has no total input, so there is nothing to calculate.
    void CalcTotal() override {}
};

class OrderEntryFormTest : public shelltest::ShellTest {
protected:
    // The login comes before the insert and the window. The one stock row is what the pick list
    // test finds, and its price of 12.5 is what that test expects in the line.
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        Exec("insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice) "
             "values('{S1}','LM358DR','TI','SOP8',100,12.5,8)");
        form = std::make_unique<TTestOrderForm>();
        form->ClearAllData();
        form->show();
        form->activateWindow();
        // Qt reports a focus widget only for the active window, and the tests send their keys to
        // that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The form is destroyed first, while the fixture it was working with is still in place.
    void TearDown() override {
        form.reset();
        ShellTest::TearDown();
    }
    // When the focus sits on a child of a combo box, the box's name is returned, because the
    // expected walk lists the boxes. Without any focus the name is empty.
    static QString FocusedName() {
        QWidget* w = QApplication::focusWidget();
        if (w && w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    // Gives -1 for a field that is not in the grid, and the case of the name counts.
    int Column(const char* field) const { return form->ColumnFields().indexOf(QString::fromLatin1(field)); }
    std::unique_ptr<TTestOrderForm> form;
};

TEST_F(OrderEntryFormTest, TheHeaderStandsInPairsOfFourAndEnterWalksItIntoTheLines) {
    // The kit places four label-input pairs a row, the memo on a row of its own.
    QGridLayout* header = form->Header();
    // Labels take the even columns and inputs the odd ones, so the second input is in column 3.
    // Number, date, seller and customer code fill row 0, and the name, as fifth pair, opens row 1.
    EXPECT_EQ(header->itemAtPosition(0, 1)->widget(), form->edtordernum);
    EXPECT_EQ(header->itemAtPosition(0, 3)->widget(), form->orderDate);
    EXPECT_EQ(header->itemAtPosition(1, 1)->widget(), form->edtName);
    int row = 0, column = 0, rows = 0, columns = 0;
    header->getItemPosition(header->indexOf(form->memo), &row, &column, &rows, &columns);
    EXPECT_EQ(column, 1);
    // Four pairs make eight columns; the memo's label takes the first and the memo the other
    // seven.
    EXPECT_EQ(columns, 7);

    form->edtordernum->setFocus();
    const QStringList walk = {"edtOrderdate", "edtSeller", "EdtCode", "edtName", "EdtMan",
                              "EdtTel",       "EdtFax",    "edtaddress", "EdtRate"};
    // Each key goes to whatever has the focus now, so one wrong step also shifts the steps after
    // it.
    for (const QString& next : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(FocusedName(), next);
    }
    // The memo is passed over: Enter there starts a new line of it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The walk ends in the model column, although the tick column is listed before it.
    EXPECT_EQ(QApplication::focusWidget(), form->LineGrid());
    EXPECT_EQ(form->LineGrid()->Col(), Column("pmodel"));
}

TEST_F(OrderEntryFormTest, ATypedModelOpensThePickListAndEnterTakesTheRow) {
    TExcelGrid* grid = form->LineGrid();
    grid->setFocus();
    // The pick list belongs to the model column, so that column is made current before typing.
    grid->SetCol(Column("pmodel"));
    QTest::keyClicks(grid, "LM");
    ASSERT_TRUE(form->PickList()->isVisible());
    // The first Enter only moves the focus from the grid into the list; the second one takes the
    // row.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form->PickList());
    QTest::keyClick(form->PickList(), Qt::Key_Return);
    EXPECT_EQ(form->LineText(0, "pmodel"), "LM358DR");
    EXPECT_EQ(form->LineText(0, "pproductor"), "TI");
    EXPECT_EQ(form->LineText(0, "psellprice"), "12.5");
    // Taking a row also closes the list and hands the focus back to the grid, so typing can go on
    // there.
    EXPECT_FALSE(form->PickList()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(OrderEntryFormTest, TheDoNotPrintBoxIsTickedByAClickAndClearedBySpace) {
    form->AppendLine({{"pmodel", "LM358"}, {"pquantity", 1}});
    TExcelGrid* grid = form->LineGrid();
    const int chk = Column("chk");
    // The click is sent to the viewport, whose coordinates the cell's rectangle is used in.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(chk, 0).center());
    EXPECT_EQ(form->LineText(0, "chk"), "True");
    // Space works on the current cell, which is the one just clicked, and turns the tick off
    // again.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(form->LineText(0, "chk"), "False");
    // The box alone makes no line.
    EXPECT_EQ(form->LineCount(), 1);
}

// The lines end at the last row that holds typed text; a tick or an amount
// alone makes no line, a row left empty between two lines stays one.
TEST_F(OrderEntryFormTest, TheLinesEndAtTheLastRowWithTypedText) {
    // One inner list per grid row, with the field and text of each filled cell; an empty list is
    // an untouched row. The last member is the expected line count.
    struct Case {
        const char* name;
        QList<QList<QPair<const char*, const char*>>> rows;
        int lines;
    };
    // In the gap case the last typed text is in the third row, so 3 lines are expected although
    // the second is empty and a fourth follows.
    const Case cases[] = {
        {"nothing typed", {{}}, 0},
        {"one line", {{{"pmodel", "LM358"}}, {}}, 1},
        {"a gap between two lines", {{{"pmodel", "LM358"}}, {}, {{"pproductor", "TI"}}, {}}, 3},
        {"a tick and amounts under a line", {{{"pmodel", "LM358"}}, {{"chk", "True"}, {"paymentamount", "5"}}}, 1},
        {"only blanks under a line", {{{"pquantity", "2"}}, {{"pproductor", "   "}}, {}}, 1},
        {"the last row of the grid", {{}, {}, {{"psellprice", "1.5"}}}, 3},
    };
    TExcelGrid* grid = form->LineGrid();
    for (const Case& c : cases) {
        // All cases share one grid, so the texts of the case before are cleared first.
        form->ClearAllData();
        // The grid gets exactly as many rows as the case has, which lets the last case put text in
        // the very last row.
        grid->SetRowCount(int(c.rows.size()));
        for (int row = 0; row < c.rows.size(); ++row)
            for (const auto& [field, text] : c.rows[row])
                grid->SetCellText(Column(field), row, QString::fromUtf8(text));
        EXPECT_EQ(form->LineCount(), c.lines) << c.name;
    }
}

// The stored amounts differ on purpose from calculated ones: 10 at 2 would give 20, and 23.4 with
// 17 percent tax. A recalculation while loading would therefore show up in the first two checks.
TEST_F(OrderEntryFormTest, StoredAmountsStandUntilTheUserChangesAQuantityOrPrice) {
    form->EdtRate->setText(QStringLiteral("17"));
    form->AppendStoredLine({{"pmodel", "LM358"},
                            {"pquantity", "10"},
                            {"psellprice", "2"},
                            {"paymentamount", "19.5"},
                            {"paymenttaxamount", "22.8"}});
    EXPECT_EQ(form->LineText(0, "paymentamount"), "19.5");
    EXPECT_EQ(form->LineText(0, "paymenttaxamount"), "22.8");
    // The changed quantity replaces both stored amounts: 5 at 2 is 10, and 10 times 1.17 is 11.7.
    form->SetLineText(0, "pquantity", QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(form->LineNumber(0, "paymentamount"), 10);
    EXPECT_DOUBLE_EQ(form->LineNumber(0, "paymenttaxamount"), 11.7);
}

}  // namespace
