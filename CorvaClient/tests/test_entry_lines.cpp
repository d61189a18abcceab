// The lines of the order entry windows as a user types them, against a real
// data service: the footer adds them up, the stock pick list shows its
// columns under their titles in their order, the customer's last price
// comes while the model is still being typed, what is paid keeps the
// arrears current, and a click on the in-stock order's header adds a line.
#include "CorvaClient/trade/purchase/order_addstock_form.h"
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/excel_grid_column.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "testing/shell_fixture.h"
#include "testing/user_steps.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

class EntryLinesTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        CustomerList.Clear();
        Exec(
            "insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,Xingyong,zq) "
            "values('{K1}','C001','华强电子',1,0,7)");
        Exec(
            "insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice,CompanyCode) "
            "values('{S1}','LM358DR','TI','SOP8',100,12.5,8,'SUP1')");
    }
    // A new document of that window, shown and active as on a desktop.
    std::unique_ptr<TOrderEntryForm> Shown(const char* cls) {
        std::unique_ptr<TOrderEntryForm> form(
            qobject_cast<TOrderEntryForm*>(modules::ModuleRegistry::Create(QString::fromLatin1(cls))));
        EXPECT_NE(form, nullptr) << cls;
        if (!form) return form;
        form->opertype = OTAdd;
        form->ClearAllData();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get())) << cls;
        return form;
    }
    // The cell of the line becomes the current one, and the keys are typed;
    // a line under the last one comes with the Down key, as for a user.
    static void TypeInCell(TOrderEntryForm& f, int row, const char* field, const QString& text) {
        TExcelGrid* grid = f.LineGrid();
        grid->setFocus();
        grid->SetCol(f.ColumnFields().indexOf(QStringLiteral("pquantity")));
        grid->SetRow(std::min(row, grid->RowCount() - 1));
        while (grid->Row() < row) QTest::keyClick(grid, Qt::Key_Down);
        grid->SetCol(f.ColumnFields().indexOf(QString::fromLatin1(field)));
        QTest::keyClicks(grid, text);
    }
    static void TypeLine(TOrderEntryForm& f, int row, const char* model, const char* quantity, const char* priceField,
                         const char* price) {
        for (const auto& [field, text] : {std::pair{"Pmodel", model}, std::pair{"pquantity", quantity},
                                          std::pair{priceField, price}}) {
            TypeInCell(f, row, field, QString::fromLatin1(text));
            QTest::keyClick(f.LineGrid(), Qt::Key_Return);
        }
    }
    static QString Footer(TOrderEntryForm& f, const char* field) {
        return f.LineGrid()->Columns()[f.ColumnFields().indexOf(QString::fromLatin1(field))].Footer();
    }
    // The titles the pick list shows, left to right.
    static QStringList PickTitles(TOrderEntryForm& f) {
        QStringList titles;
        QTableView* list = f.PickList();
        QHeaderView* header = list->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles << list->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        }
        return titles;
    }
};

TEST_F(EntryLinesTest, TheFooterAddsUpTheLinesAsTheyAreTyped) {
    const struct {
        const char* window;
        const char* price;
        std::vector<std::pair<const char*, const char*>> footers;
    } cases[] = {
        {"TOrder_AddSellForm", "PsellPrice", {{"pquantity", "15"}, {"PayMentAmount", "35"}}},
        {"TOrder_addStockForm", "pcostprice", {{"PayMentAmount", "35"}}},
        {"TOrder_AddJiagongForm", "PsellPrice", {{"PayMentAmount", "35"}}},
        {"TDingBuyForm", "pprice", {{"PayAmount", "35"}}},
    };
    for (const auto& c : cases) {
        auto f = Shown(c.window);
        ASSERT_NE(f, nullptr);
        TypeLine(*f, 0, "AB1", "10", c.price, "2");
        TypeLine(*f, 1, "AB2", "5", c.price, "3");
        QCoreApplication::processEvents();
        for (const auto& [field, sum] : c.footers) EXPECT_EQ(Footer(*f, field), sum) << c.window << " " << field;
    }
}

TEST_F(EntryLinesTest, ThePickListShowsItsColumnsUnderTheirTitlesInOrder) {
    const QStringList sell = {"型号", "品牌", "封装", "年份", "包装", "位置", "Mark", "数量",
                              "单位", "重量", "成本价", "售价", "供应商编码", "备注", "描述一", "描述二"};
    const QStringList buy = {"型号", "品牌", "封装", "数量", "单位", "重量", "年份", "包装",
                             "成本价", "定价", "位置", "Mark", "备注", "描述一", "描述二", "描述三"};
    const QStringList jiagong = {"型号", "品牌", "封装",   "年份", "包装",       "位置", "Mark",
                                 "数量", "重量", "成本价", "售价", "供应商编码", "备注"};
    const QStringList ding = {"型号", "品牌", "封装", "数量", "单位", "重量", "年份",
                              "包装", "成本价", "定价", "位置", "Mark", "备注"};
    const struct {
        const char* window;
        QStringList titles;
    } cases[] = {{"TOrder_AddSellForm", sell},    {"TOrder_addStockForm", buy}, {"TOrder_AddJiagongForm", jiagong},
                 {"TDingBuyForm", ding},          {"TDingSellForm", ding}};
    for (const auto& c : cases) {
        auto f = Shown(c.window);
        ASSERT_NE(f, nullptr);
        TypeInCell(*f, 0, "Pmodel", QStringLiteral("LM3"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->PickList()->isVisible(); })) << c.window;
        EXPECT_EQ(PickTitles(*f), c.titles) << c.window;
        // The row taken still brings what the list does not show.
        QTest::keyClick(f->LineGrid(), Qt::Key_Down);
        QTest::keyClick(f->PickList(), Qt::Key_Return);
        EXPECT_EQ(f->LineText(0, "pmodel"), "LM358DR") << c.window;
        EXPECT_EQ(f->LineText(0, "pproductor"), "TI") << c.window;
    }
}

TEST_F(EntryLinesTest, TheCustomersLastPriceComesWhileTheModelIsTyped) {
    {
        auto first = Shown("TOrder_AddSellForm");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first->edtordernum->text().isEmpty(); }));
        first->SetHeaderText(QStringLiteral("EdtCode"), QStringLiteral("C001"));
        first->SetHeaderText(QStringLiteral("edtName"), QStringLiteral("华强电子"));
        first->AppendLine({{"pmodel", "NE555"}, {"pquantity", 1}, {"psellprice", 3.2}});
        ASSERT_TRUE(static_cast<TOrder_AddSellForm*>(first.get())->Save()) << messages.join(" ").toStdString();
    }
    auto f = Shown("TOrder_AddSellForm");
    auto* sell = static_cast<TOrder_AddSellForm*>(f.get());
    sell->EdtCode->setFocus();
    QTest::keyClicks(sell->EdtCode, QStringLiteral("C001"));
    // In the model's cell before typing: the look-up that entering starts
    // finds no model yet.
    TypeInCell(*f, 0, "Pmodel", QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sell->tmrhistoryprice.isActive(); }, 20000));
    // Typed, not yet left: the keys alone bring the price.
    QTest::keyClicks(f->LineGrid(), QStringLiteral("NE555"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sell->lblhistory->text() == "3.2"; }, 20000))
        << sell->lblhistory->text().toStdString();
    EXPECT_EQ(f->LineGrid()->Col(), f->ColumnFields().indexOf("Pmodel"));
}

TEST_F(EntryLinesTest, WhatIsPaidKeepsTheArrearsCurrent) {
    Exec("insert into MoneyNeed(CompanyCode,NeedPay,Payed,MoneyType) values('C001',100,0,1)");
    auto f = Shown("TOrder_AddSellForm");
    auto* sell = static_cast<TOrder_AddSellForm*>(f.get());
    sell->EdtCode->setFocus();
    QTest::keyClicks(sell->EdtCode, QStringLiteral("C001"));
    ASSERT_EQ(sell->edtqian->text(), "100");
    // Without lines, then with one: each paid amount counts at once.
    for (const auto& [lines, paid, arrears] :
         {std::tuple{false, "5", "95"}, std::tuple{true, "7", "113"}}) {
        if (lines) TypeLine(*f, 0, "AB1", "10", "PsellPrice", "2");
        sell->EdtPayed->setFocus();
        sell->EdtPayed->selectAll();
        QTest::keyClick(sell->EdtPayed, Qt::Key_Delete);
        QTest::keyClicks(sell->EdtPayed, QString::fromLatin1(paid));
        EXPECT_EQ(sell->edtamountqian->text(), QString::fromLatin1(arrears)) << paid;
    }
}

TEST_F(EntryLinesTest, AClickOnTheInStockHeaderAddsALine) {
    auto f = Shown("TOrder_addStockForm");
    TypeLine(*f, 0, "AB1", "10", "pcostprice", "2");
    f->LineGrid()->SetRow(0);
    QWidget* panel = f->findChild<QWidget*>(QStringLiteral("Panel2"));
    ASSERT_NE(panel, nullptr);
    // A place of the panel that holds no input, where a user finds the panel.
    QPoint free(-1, -1);
    for (int y = 2; y < panel->height() && free.x() < 0; y += 3)
        for (int x = 2; x < panel->width() && free.x() < 0; x += 3)
            if (!panel->childAt(x, y) && QApplication::widgetAt(panel->mapToGlobal(QPoint(x, y))) == panel)
                free = QPoint(x, y);
    ASSERT_GE(free.x(), 0);
    gui_test::ClickAsUser(panel, free);
    EXPECT_EQ(f->LineGrid()->Row(), 1);
    EXPECT_EQ(f->LineGrid()->Col(), f->ColumnFields().indexOf("Pmodel"));
    EXPECT_TRUE(f->LineGrid()->hasFocus());
}

}  // namespace
