// The column layouts of the order entry windows in "gridfile.ini": restored
// when a window is made, kept again when it goes, for the line grid of each
// window and the sales order's pick list.
#include "CorvaClient/trade/processing/order_addjiagong_form.h"
#include "CorvaClient/trade/purchase/order_addstock_form.h"
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/grid_layout.h"
#include "testing/shell_fixture.h"

#include <QHeaderView>
#include <QTableView>

#include <functional>

namespace {

class EntryLayoutTest : public shelltest::ShellTest {
protected:
    // The base class sets up first and the login comes after it, so a window made in a test body
    // already finds a logged-in user. The customer list is emptied last.
    void SetUp() override {
        ShellTest::SetUp();
        LogIn();
        CustomerList.Clear();
    }
    QString File() const { return ClientFolder() + "gridfile.ini"; }
    // The engine names result columns as the table spells them.
    static QString Lower(const QString& text) { return text.toLower(); }
    // Finds the field in the form's own list and uses that index on the grid, so both must stand
    // in the same order. The lookup minds case: "pquantity" is found where "PQUANTITY" would give
    // -1, so pass the form's spelling.
    static int WidthOf(TOrderEntryForm& f, const QString& field) {
        return f.LineGrid()->Columns()[f.ColumnFields().indexOf(field)].Width();
    }
};

// Pairs a section with the window that owns it. Each call of make builds a new window, so a test
// can drop one and look at what the next one restores.
struct WindowCase {
    const char* section;
    std::function<std::unique_ptr<TOrderEntryForm>()> make;
};

class EntryLayoutWindowTest : public EntryLayoutTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EntryLayoutWindowTest, TheLineGridComesBackAsTheUserLeftIt) {
    const QString section = QString::fromLatin1(GetParam().section);
    TGridLayout stored;
    // The first field is spelled in another case than the window's and the last one is not a
    // column of the window, so the restore has to match names without case and pass over a
    // stranger.
    stored.columns = {{"PQUANTITY", 55}, {"Pmodel", 140}, {"NoSuchField", 90}};
    ASSERT_TRUE(stored.Save(File(), section));
    {
        // The window gets its own block because the layout is written when it is destroyed. Loaded
        // inside the block, the file would not hold the 222 yet.
        auto f = GetParam().make();
        const QStringList fields = f->ColumnFields();
        // Two of the stored fields exist in the window, so a third column shows that columns the
        // file does not name are kept.
        ASSERT_GE(fields.size(), 3);
        EXPECT_EQ(fields[0], "pquantity");
        EXPECT_EQ(fields[1], "Pmodel");
        EXPECT_EQ(WidthOf(*f, "pquantity"), 55);
        EXPECT_EQ(WidthOf(*f, "Pmodel"), 140);
        // The lines still follow their fields, wherever the columns stand.
        f->AppendLine({{"pmodel", "LM358"}, {"pquantity", 4}, {"pprice", 2}});
        EXPECT_EQ(f->LineText(0, "pmodel"), "LM358");
        EXPECT_EQ(f->LineText(0, "pquantity"), "4");
        f->LineGrid()->Columns()[1].SetWidth(222);
    }
    const auto kept = TGridLayout::Load(File(), section);
    ASSERT_TRUE(kept.has_value());
    ASSERT_GE(kept->columns.size(), 3);
    // The file held "PQUANTITY" before; the save writes the window's own spelling.
    EXPECT_EQ(kept->columns[0].field, "pquantity");
    EXPECT_EQ(kept->columns[1].field, "Pmodel");
    EXPECT_EQ(kept->columns[1].width, 222);
    // The section is replaced: a field the grid does not have is gone.
    for (const auto& column : kept->columns) EXPECT_NE(column.field, "NoSuchField");
    auto again = GetParam().make();
    EXPECT_EQ(WidthOf(*again, "Pmodel"), 222);
}

// The section also names the test, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Windows, EntryLayoutWindowTest,
    ::testing::Values(WindowCase{"addsellorder", [] { return std::make_unique<TOrder_AddSellForm>(); }},
                      WindowCase{"addbuyorder", [] { return std::make_unique<TOrder_addStockForm>(); }},
                      WindowCase{"addjiagongorder", [] { return std::make_unique<TOrder_AddJiagongForm>(); }}),
    [](const auto& info) { return std::string(info.param.section); });

TEST_F(EntryLayoutTest, WithoutAFileTheColumnsStandAsBuilt) {
    auto f = std::make_unique<TOrder_AddSellForm>();
    EXPECT_EQ(f->ColumnFields().mid(0, 3), (QStringList{"chk", "Pmodel", "Pproductor"}));
    struct Case {
        const char* field;
        const char* title;
        bool readOnly;
        bool visible;
    };
    // "不打" is a check box: no text editor opens over it.
    const Case cases[] = {{"chk", "不打", true, true},
                          {"Pmodel", "型号*", false, true},
                          {"PayMentTaxAmount", "含税金额", true, true},
                          {"qitafei", "其他费", false, true},
                          {"Pcostprice", "成本价", false, false}};
    for (const Case& c : cases) {
        const TColumn& column = f->LineGrid()->Columns()[f->ColumnFields().indexOf(c.field)];
        EXPECT_EQ(column.Title(), QString::fromUtf8(c.title)) << c.field;
        EXPECT_EQ(column.ReadOnly(), c.readOnly) << c.field;
        EXPECT_EQ(column.Visible(), c.visible) << c.field;
    }
}

TEST_F(EntryLayoutTest, ThePrintedOrderFollowsTheColumnsAsTheyStand) {
    TGridLayout stored;
    // As built, Pmodel stands ahead of the quantity; the stored order turns them round, so the
    // print cannot pass by keeping the built order.
    stored.columns = {{"pquantity", 60}, {"Pmodel", 100}};
    ASSERT_TRUE(stored.Save(File(), "addsellorder"));
    auto f = std::make_unique<TOrder_AddSellForm>();
    f->AppendLine({{"pmodel", "LM358"}, {"pquantity", 4}, {"psellprice", 2}});
    const documents::PrintDocument doc = f->SellPrintData(1);
    ASSERT_EQ(doc.records.size(), 1);
    ASSERT_GE(doc.records[0].size(), 2);
    EXPECT_EQ(doc.records[0][0].first, "pquantity");
    EXPECT_EQ(doc.records[0][1].first, "Pmodel");
}

TEST_F(EntryLayoutTest, ThePickListKeepsItsOwnSection) {
    Exec(
        "insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice) "
        "values('{S1}','LM358DR','TI','SOP8',100,12.5,8)");
    TGridLayout stored;
    stored.columns = {{"Pprice", 70}, {"pmodel", 150}};
    ASSERT_TRUE(stored.Save(File(), "addsellordergrid1"));
    {
        auto f = std::make_unique<TOrder_AddSellForm>();
        // The text "LM" matches the stock row above. The list is filled before its header is
        // looked at.
        f->FillPickList(0, "LM", false);
        QHeaderView* header = f->PickList()->horizontalHeader();
        // The restore moves header sections, not model columns, so logicalIndex turns a place on
        // the screen into the column whose field is asked for.
        EXPECT_EQ(Lower(GridColumnField(*f->PickList(), header->logicalIndex(0))), "pprice");
        EXPECT_EQ(Lower(GridColumnField(*f->PickList(), header->logicalIndex(1))), "pmodel");
        EXPECT_EQ(header->sectionSize(header->logicalIndex(1)), 150);
        // The user drags the brand to the front.
        int brand = -1;
        for (int c = 0; c < header->count(); ++c)
            if (Lower(GridColumnField(*f->PickList(), c)) == "pproductor") brand = c;
        ASSERT_GE(brand, 0);
        // moveSection takes places on the screen while brand is a model column, hence visualIndex.
        // From price, model the move makes brand, price, model, the order looked for in the file.
        header->moveSection(header->visualIndex(brand), 0);
    }
    const auto kept = TGridLayout::Load(File(), "addsellordergrid1");
    ASSERT_TRUE(kept.has_value());
    ASSERT_GE(kept->columns.size(), 3);
    EXPECT_EQ(Lower(kept->columns[0].field), "pproductor");
    EXPECT_EQ(Lower(kept->columns[1].field), "pprice");
    // The line grid's section is apart from the list's.
    const auto lines = TGridLayout::Load(File(), "addsellorder");
    // The same closing wrote this section too. No layout was stored for it, so it begins with chk,
    // as built.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->columns.value(0).field, "chk");
}

}  // namespace
