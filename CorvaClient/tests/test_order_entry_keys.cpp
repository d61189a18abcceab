// Enter and the typing keys in the order entry windows, on shown windows
// with the keyboard, against a real data service: Enter walks the header
// and leads into the lines, the customer code decides where it goes, and
// typed models open the stock pick list that Enter then takes from.
#include "CorvaClient/trade/processing/order_addjiagong_form.h"
#include "CorvaClient/trade/purchase/order_addstock_form.h"
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_title.h"
#include "testing/shell_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

namespace {

class EntryKeysTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        CustomerList.Clear();
        Exec(
            "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,Xingyong,zq) "
            "values('{K1}','XA12','华强电子',1,0,7)");
        Exec(
            "insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice) "
            "values('{S1}','LM358DR','TI','SOP8',100,12.5,8)");
    }
    // Shown and active, so that focus and keys behave as on a desktop.
    template <class Form>
    std::unique_ptr<Form> Shown() {
        auto form = std::make_unique<Form>();
        form->opertype = OTAdd;
        form->ClearAllData();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    // The input itself, or the combo box whose line edit has the focus.
    static QString FocusedName() {
        QWidget* w = Focused();
        if (w && w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    static void Type(QWidget* w, const QString& text) {
        for (QChar c : text) QTest::keyClick(w, c.toLatin1());
    }
    // The focus in the grid's column, with text typed there.
    static void TypeInColumn(TOrderEntryForm& f, const char* field, const QString& text) {
        f.LineGrid()->setFocus();
        f.LineGrid()->SetCol(f.ColumnFields().indexOf(QString::fromLatin1(field)));
        Type(f.LineGrid(), text);
    }
};

TEST_F(EntryKeysTest, EnterInTheHeaderMovesToTheNextInput) {
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {{"edtordernum", "edtSellDate"},
                          {"Edtstatus", "edtreleaseType"},
                          {"edtreleaseType", "edtSendman"},
                          {"EdtDeliverdate", "edtDeposit"},
                          {"edtDeposit", "EdtCode"},
                          {"edtaddress", "Boxpaytype"},
                          {"EdtOthermoney", "EdtPayed"} /* past the disabled total */,
                          {"tmptel", "pmodelgrid"}};
    auto f = Shown<TOrder_AddSellForm>();
    for (const Case& c : cases) {
        auto* from = f->findChild<QWidget*>(QString::fromLatin1(c.from));
        ASSERT_NE(from, nullptr) << c.from;
        from->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Return);
        EXPECT_EQ(FocusedName(), QString::fromLatin1(c.to)) << c.from;
    }
}

TEST_F(EntryKeysTest, EnterInTheMemoStartsANewLineOfIt) {
    auto f = Shown<TOrder_AddSellForm>();
    f->Remark->setFocus();
    QTest::keyClicks(f->Remark, "ab");
    QTest::keyClick(f->Remark, Qt::Key_Return);
    QTest::keyClicks(f->Remark, "c");
    EXPECT_EQ(Focused(), f->Remark);
    EXPECT_EQ(f->Remark->toPlainText(), "ab\nc");
}

TEST_F(EntryKeysTest, EnterInTheCustomerCodeGoesWhereTheCodeLeads) {
    struct Case {
        const char* code;
        const char* name;  // typed after the code
        const char* focus;
        const char* column;  // the grid's column, when the focus is there
        const char* codeAfter;
    };
    const Case cases[] = {{"", "", "edtName", nullptr, ""},
                          {"NEW1", "", "edtName", nullptr, "NEW1"},
                          {"NEW1", "新客户", "edtName", nullptr, "NEW1"},
                          // Known: straight to the model of the lines.
                          {"XA12", "", "pmodelgrid", "Pmodel", "XA12"},
                          // Completed from the list: to the first column of the lines.
                          {"A1", "", "pmodelgrid", "chk", "XA12"}};
    for (const Case& c : cases) {
        auto f = Shown<TOrder_AddSellForm>();
        f->EdtCode->setFocus();
        f->EdtCode->setText(QString::fromUtf8(c.code));
        if (*c.name) f->edtName->setText(QString::fromUtf8(c.name));
        QTest::keyClick(f->EdtCode, Qt::Key_Return);
        EXPECT_EQ(FocusedName(), QString::fromLatin1(c.focus)) << c.code;
        EXPECT_EQ(f->EdtCode->text(), QString::fromLatin1(c.codeAfter)) << c.code;
        if (c.column) EXPECT_EQ(f->ColumnFields().value(f->LineGrid()->Col()), QString::fromLatin1(c.column)) << c.code;
    }
}

TEST_F(EntryKeysTest, EachWindowRoutesEnterInTheCodeItsOwnWay) {
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType) values('{P1}','P01','供应商',2)");
    {
        // In-stock: a known supplier leads into the lines, no completion.
        auto f = Shown<TOrder_addStockForm>();
        f->EdtCode->setFocus();
        f->EdtCode->setText("P01");
        QTest::keyClick(f->EdtCode, Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "pmodelgrid");
        f->EdtCode->setFocus();
        f->EdtCode->setText("P0");
        QTest::keyClick(f->EdtCode, Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "edtName");
        EXPECT_EQ(f->EdtCode->text(), "P0");
    }
    {
        // Processing: the code is one input like the others.
        auto f = Shown<TOrder_AddJiagongForm>();
        f->EdtCode->setFocus();
        f->EdtCode->setText("XA12");
        QTest::keyClick(f->EdtCode, Qt::Key_Return);
        EXPECT_EQ(FocusedName(), "edtName");
    }
}

TEST_F(EntryKeysTest, ATypedModelOpensThePickListAndEnterTakesTheRow) {
    auto f = Shown<TOrder_AddSellForm>();
    TExcelGrid* grid = f->LineGrid();
    TypeInColumn(*f, "Pmodel", "L");
    EXPECT_FALSE(f->PickList()->isVisible());
    QTest::keyClick(grid, 'M');
    ASSERT_TRUE(f->PickList()->isVisible());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(Focused(), f->PickList());
    // The release of that Enter lands in the list and must not take the row.
    EXPECT_TRUE(f->LineText(0, "pproductor").isEmpty());
    QTest::keyClick(f->PickList(), Qt::Key_Return);
    EXPECT_EQ(f->LineText(0, "pmodel"), "LM358DR");
    EXPECT_EQ(f->LineText(0, "pproductor"), "TI");
    EXPECT_EQ(f->LineText(0, "psellprice"), "12.5");
    EXPECT_FALSE(f->PickList()->isVisible());
    EXPECT_EQ(Focused(), grid);
    EXPECT_EQ(f->ColumnFields().value(grid->Col()), "pquantity");
}

TEST_F(EntryKeysTest, EscapeInThePickListReturnsToTheLines) {
    auto f = Shown<TOrder_AddSellForm>();
    TExcelGrid* grid = f->LineGrid();
    TypeInColumn(*f, "Pmodel", "LM");
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(Focused(), f->PickList());
    QTest::keyClick(f->PickList(), Qt::Key_Escape);
    EXPECT_EQ(Focused(), grid);
    EXPECT_TRUE(f->LineText(0, "pproductor").isEmpty());
}

TEST_F(EntryKeysTest, AClickOnAnotherColumnPutsThePickListAway) {
    auto f = Shown<TOrder_AddSellForm>();
    TExcelGrid* grid = f->LineGrid();
    TypeInColumn(*f, "Pmodel", "LM");
    ASSERT_TRUE(f->PickList()->isVisible());
    const int model = f->ColumnFields().indexOf("Pmodel");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(model, 0).center());
    EXPECT_TRUE(f->PickList()->isVisible());
    const int brand = f->ColumnFields().indexOf("Pproductor");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(brand, 0).center());
    EXPECT_FALSE(f->PickList()->isVisible());
}

TEST_F(EntryKeysTest, EnterOnATypedCellMovesRightAndPastTheLastColumnToANewLine) {
    auto f = Shown<TOrder_AddSellForm>();
    TExcelGrid* grid = f->LineGrid();
    const QStringList fields = f->ColumnFields();
    TypeInColumn(*f, "pquantity", "5");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(fields.value(grid->Col()), "PUnit");
    EXPECT_EQ(grid->Row(), 0);
    // The last visible column is the other fee; the cost price is hidden.
    TypeInColumn(*f, "qitafei", "1");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(fields.value(grid->Col()), "chk");
    // Enter on an empty cell keeps the grid's own move down.
    grid->SetCol(fields.indexOf("Pmodel"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(fields.value(grid->Col()), "Pmodel");
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(EntryKeysTest, TextCommittedInTheCellEditorMovesRightOnEnterToo) {
    auto f = Shown<TOrder_AddSellForm>();
    TExcelGrid* grid = f->LineGrid();
    const int brand = f->ColumnFields().indexOf("Pproductor");
    grid->setFocus();
    grid->SetCol(brand);
    // A click on the current cell opens its editor, where an input method types.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(brand, 0).center());
    ASSERT_TRUE(grid->Editor()->isVisible());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("德州仪器"));
    QApplication::sendEvent(grid->Editor(), &commit);
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_EQ(f->LineText(0, "pproductor"), QStringLiteral("德州仪器"));
    EXPECT_EQ(f->ColumnFields().value(grid->Col()), "ppackage");
    EXPECT_FALSE(grid->Editor()->isVisible());
    EXPECT_EQ(Focused(), grid);
}

TEST_F(EntryKeysTest, TheInStockGridKeepsItsOwnEnter) {
    auto f = Shown<TOrder_addStockForm>();
    TExcelGrid* grid = f->LineGrid();
    TypeInColumn(*f, "pquantity", "5");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(f->ColumnFields().value(grid->Col()), "pquantity");
}

TEST_F(EntryKeysTest, MovingKeysHideTheProcessingPickList) {
    auto f = Shown<TOrder_AddJiagongForm>();
    TypeInColumn(*f, "Pmodel", "LM3");
    ASSERT_TRUE(f->PickList()->isVisible());
    QTest::keyClick(f->LineGrid(), Qt::Key_Backspace);
    EXPECT_FALSE(f->PickList()->isVisible());
}

}  // namespace
