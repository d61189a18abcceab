// The list grid on real widgets offscreen: sorting by one and by several
// columns, selecting many rows, footer sums and counts, row colours, hidden
// columns across a reopening, the layout's round trip through
// "gridfile.ini", the column rights of a user, the detail panel following
// the current row, and the CSV export.
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/grid/cell_buttons.h"

#include "testing/gui_test_env.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/text_codec.h"
#include "CorvaClient/foundation/baseform/login_state.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using rd::FieldType;
using rd::MakeFieldDef;
using rd::Variant;

// Puts a small dataset under a list grid and checks what the user sees and gets out of it. Fill
// defines the fields and rows, Columns says how the grid presents them, and the fixture binds the
// two and shows the grid before a test runs. The tests act through the mouse, the keyboard or the
// grid's methods, then read the model, header, footer, painted pixels or exported file. Closing
// the dataset, clearing its field definitions and calling Fill again plays a reopening. The rights
// tests also depend on two globals, which their teardown resets.
void Fill(TClientDataSet& ds) {
    ds.AddFieldDef(MakeFieldDef("PModel", FieldType::String, 50));
    ds.AddFieldDef(MakeFieldDef("PQuantity", FieldType::Float));
    ds.AddFieldDef(MakeFieldDef("PProductor", FieldType::String, 50));
    ds.AddFieldDef(MakeFieldDef("PMemo", FieldType::String, 100));
    ds.CreateDataSet();
    // The rows carry the edge cases the tests lean on: LM358 twice for sort ties and distinct
    // counts, a negative quantity for the row colour, a comma, quotes and a line break for the
    // CSV, and nulls in the last row. Changing a value changes the expected sums and texts below.
    ds.AppendRecord({Variant("NE555"), Variant(1000.0), Variant("TI"), Variant("a,b")});
    ds.AppendRecord({Variant("LM358"), Variant(2.5), Variant("ST"), Variant("say \"hi\"")});
    ds.AppendRecord({Variant("LM358"), Variant(-1.0), Variant("TI"), Variant("two\r\nlines")});
    ds.AppendRecord({Variant("AD620"), Variant(40.0), Variant(), Variant()});
}

// Tests alter single entries by position, such as columns[1] for the quantity and columns[2] for
// the brand, so the order of the returned list matters. It is also the order in which the grid
// shows the columns.
QList<TListGridColumn> Columns() {
    TListGridColumn model{QStringLiteral("PModel"), QStringLiteral("型号")};
    // The format groups thousands and drops decimals: 1000 is shown as 1,000 and 2.5 as 3.
    TListGridColumn quantity{QStringLiteral("PQuantity"), QStringLiteral("数量"), QStringLiteral("###,###")};
    quantity.footer = FooterKind::Sum;
    quantity.footerPrefix = QStringLiteral("库存数:");
    // The bar in the title splits it into two header levels, which makes the whole header taller.
    TListGridColumn brand{QStringLiteral("PProductor"), QStringLiteral("销售订单|品牌")};
    brand.footer = FooterKind::Count;
    brand.footerPrefix = QStringLiteral("记录条数:");
    TListGridColumn memo{QStringLiteral("PMemo"), QStringLiteral("备注")};
    return {model, quantity, brand, memo};
}

class ListGridTest : public ::testing::Test {
protected:
    // The grid is shown at a fixed size because the tests click at cell positions and sample
    // painted pixels, which need a laid-out view. The derived fixture runs this first and then
    // replaces the data.
    void SetUp() override {
        Fill(ds);
        grid.SetColumns(Columns());
        grid.SetDataSet(&ds);
        grid.resize(600, 300);
        grid.show();
    }
    // Reads the display text through the model, so formats, sorting and drawn replacements are
    // included, unlike a read from the dataset.
    QString Cell(int row, int column) const { return grid.Model()->data(grid.Model()->index(row, column)).toString(); }
    // Joins the model and brand of each row in the order the grid gives them. A null brand leaves
    // nothing after the slash, as in "AD620/".
    QStringList Models() const {
        QStringList models;
        for (int r = 0; r < ds.RecordCount(); ++r) models << Cell(r, 0) + QLatin1Char('/') + Cell(r, 2);
        return models;
    }
    // Declared before the grid so that it is destroyed after it; the grid holds a pointer to this
    // dataset.
    TClientDataSet ds;
    TListGrid grid{QStringLiteral("GridStock")};
};

TEST_F(ListGridTest, TitlesAndNamesComeFromTheColumns) {
    EXPECT_EQ(grid.View()->objectName(), QStringLiteral("GridStock"));
    EXPECT_EQ(grid.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("型号"));
    EXPECT_EQ(grid.Model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("销售订单|品牌"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("1,000"));
    // The two-level title makes the header two lines high.
    EXPECT_GT(grid.View()->horizontalHeader()->sizeHint().height(), grid.View()->fontMetrics().height() * 2);
}

TEST_F(ListGridTest, SortsByOneColumnAndThenBySeveral) {
    // A click on an unsorted column sorts it upwards. The two LM358 rows tie and come out in their
    // dataset order, ST before TI.
    QTest::mouseClick(grid.View()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.View()->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(Models(), (QStringList{"AD620/", "LM358/ST", "LM358/TI", "NE555/TI"}));

    // The flag means descending, and keys count in list order: models rise, and within LM358 the
    // brand falls, so TI now precedes ST. The lower-case name shows that fields are matched
    // without regard to case.
    grid.SortBy({{QStringLiteral("pmodel"), false}, {QStringLiteral("PProductor"), true}});
    EXPECT_EQ(Models(), (QStringList{"AD620/", "LM358/TI", "LM358/ST", "NE555/TI"}));

    // Clicking the first key again turns its direction round.
    grid.SortBy({{QStringLiteral("PModel"), false}});
    QTest::mouseClick(grid.View()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.View()->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(Models().first(), QStringLiteral("NE555/TI"));
}

TEST_F(ListGridTest, SelectsManyRows) {
    // Gives the centre point of a row's first cell, in the viewport coordinates that the clicks
    // below need.
    auto rect = [&](int row) { return grid.View()->visualRect(grid.Model()->index(row, 0)).center(); };
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {}, rect(0));
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, Qt::ControlModifier, rect(2));
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, Qt::ControlModifier, rect(3));
    EXPECT_EQ(grid.SelectedRows(), (QList<int>{0, 2, 3}));
    // A plain click drops the earlier selection and becomes the start of the range, so Shift with
    // row 3 selects 1 to 3.
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {}, rect(1));
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rect(3));
    EXPECT_EQ(grid.SelectedRows(), (QList<int>{1, 2, 3}));
}

TEST_F(ListGridTest, FooterShowsSumAndCountAndFollowsTheRows) {
    // 1000 + 2.5 - 1 + 40 = 1041.5, rounded to 1,042 by the column's format. The sum is rounded
    // once at the end, not row by row.
    EXPECT_EQ(grid.FooterText(QStringLiteral("PQuantity")), QStringLiteral("库存数:1,042"));
    // The count is of rows, so the one with a null brand is included.
    EXPECT_EQ(grid.FooterText(QStringLiteral("PProductor")), QStringLiteral("记录条数:4"));
    ds.AppendRecord({Variant("X"), Variant(8.0), Variant("Y"), Variant()});
    // The footer follows the append without a refresh call: 1041.5 + 8 = 1049.5, shown as 1,050.
    EXPECT_EQ(grid.FooterText(QStringLiteral("PQuantity")), QStringLiteral("库存数:1,050"));
    EXPECT_EQ(grid.FooterText(QStringLiteral("PProductor")), QStringLiteral("记录条数:5"));
    ds.EmptyDataSet();
    // With no rows left the footer still shows its prefix and a zero.
    EXPECT_EQ(grid.FooterText(QStringLiteral("PProductor")), QStringLiteral("记录条数:0"));
}

TEST_F(ListGridTest, ADistinctFooterCountsDifferentValuesAnEmptyOneAmongThem) {
    QList<TListGridColumn> columns = Columns();
    // The model column has no footer prefix, so its footer is the bare number: NE555, LM358 and
    // AD620 make 3.
    columns[0].footer = columns[2].footer = FooterKind::Distinct;
    columns[2].footerPrefix = QStringLiteral("品牌数：");
    grid.SetColumns(columns);
    EXPECT_EQ(grid.FooterText(QStringLiteral("PModel")), QStringLiteral("3"));
    EXPECT_EQ(grid.FooterText(QStringLiteral("PProductor")), QStringLiteral("品牌数：3")) << "TI, ST and the empty one";
}

TEST_F(ListGridTest, ASumOncePerKeyCountsEachKeysValueOnce) {
    // Rows of lines: 1000 and 40 belong to two orders keyed by the model,
    // 2.5 and -1 to one order (LM358) whose amount is on both its lines.
    QList<TListGridColumn> columns = Columns();
    // The first line of a key supplies its value: LM358 gives 2.5 and its -1 is passed over, so
    // 1000 + 2.5 + 40 = 1042.5. Taking the later line instead would give 1039.
    columns[1].sumOncePer = QStringLiteral("PModel");
    grid.SetColumns(columns);
    // 1042.5 shown whole; every line counted would be 1041.5, shown 1,042.
    EXPECT_EQ(grid.FooterText(QStringLiteral("PQuantity")), QStringLiteral("库存数:1,043"));
    // AD620 has been counted already, so its second 40 adds nothing.
    ds.AppendRecord({Variant("AD620"), Variant(40.0), Variant(), Variant()});
    EXPECT_EQ(grid.FooterText(QStringLiteral("PQuantity")), QStringLiteral("库存数:1,043"));
    // A new key does add its value: 1042.5 + 8 = 1050.5, and the half is rounded up to 1,051.
    ds.AppendRecord({Variant("TL431"), Variant(8.0), Variant(), Variant()});
    EXPECT_EQ(grid.FooterText(QStringLiteral("PQuantity")), QStringLiteral("库存数:1,051"));
}

TEST_F(ListGridTest, CtrlFOpensTheFindDialogWhoseNextButtonWalksTheMatchingRowsRoundAgain) {
    // Ctrl+F is switched on per grid. The key press also needs an active window and focus in the
    // view, hence the wait before it is sent.
    grid.EnableFindDialog();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.View()->setFocus();
    QTest::keyClick(grid.View(), Qt::Key_F, Qt::ControlModifier);
    auto* dialog = grid.findChild<QDialog*>(QStringLiteral("GridFindDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("查找"));
    auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("FindText"));
    auto* where = dialog->findChild<QComboBox*>(QStringLiteral("FindColumn"));
    auto* next = dialog->findChild<QPushButton*>(QStringLiteral("FindNextButton"));
    // Lower-case text finds LM358, so matching ignores case; rows 1 and 2 are the hits.
    QTest::keyClicks(text, "lm3");
    struct Step {
        const char* column;  // the title chosen; nullptr: all columns
        QList<int> rows;     // current rows after each click
    };
    // The search starts after the current row and wraps at the end. The first step visits 1, 2 and
    // 1 again; the second goes on from row 1, so it meets 2 first. Entry 0 of the column box
    // stands for all columns.
    const Step steps[] = {{nullptr, {1, 2, 1}}, {"型号", {2, 1}}};
    for (const Step& step : steps) {
        where->setCurrentIndex(step.column ? where->findText(QString::fromUtf8(step.column)) : 0);
        QList<int> seen;
        for (int i = 0; i < step.rows.size(); ++i) {
            QTest::mouseClick(next, Qt::LeftButton);
            seen << grid.View()->currentIndex().row();
        }
        EXPECT_EQ(seen, step.rows) << (step.column ? step.column : "all");
    }
    // Only shown texts count: "a,b" is in a hidden column.
    grid.SetColumnVisible(QStringLiteral("PMemo"), false);
    EXPECT_EQ(grid.FindNext(QStringLiteral("a,b")), -1);
    // Typed keys are added to what the box holds, so the old text has to go first.
    text->clear();
    QTest::keyClicks(text, "nothing like it");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(grid.View()->currentIndex().row(), 1) << "no match leaves the row";
    // A failed search must tell the user so in the dialog, since the current row does not move.
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("FindResult"))->text().isEmpty());
}

TEST_F(ListGridTest, AColumnCanDrawATextInPlaceOfItsValue) {
    QList<TListGridColumn> columns = Columns();
    // The function returns the whole text to show, so a value it does not translate is handed back
    // as it came; otherwise that cell would lose its text.
    columns[2].draw = [](const QString& v) { return v == QLatin1String("TI") ? QStringLiteral("德州仪器") : v; };
    grid.SetColumns(columns);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("德州仪器"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("ST"));
}

TEST_F(ListGridTest, RowColourPaintsUnselectedRowsOnly) {
    // The callback gets a row number, and an invalid colour means the row has none of its own.
    // Only row 2, with quantity -1, turns red.
    grid.SetRowBackground(
        [this](int row) { return ds.CellValue(row, 1).ToDouble() < 0 ? ColorFromValue(255) : QColor(); });
    EXPECT_EQ(ColorFromValue(255), QColor(255, 0, 0));
    // The lowest byte is red and the third is blue: 16772552 is 0xFFEDC8, which becomes red C8,
    // green ED, blue FF.
    EXPECT_EQ(ColorFromValue(16772552), QColor(0xC8, 0xED, 0xFF));
    // Both the selection and the current index are cleared, because a selected row is painted in
    // the selection's colour instead of its own.
    grid.View()->clearSelection();
    grid.View()->setCurrentIndex({});
    QImage image = gui_test::Rendered(*grid.View()->viewport());
    // The sample point must hit background: a pixel of a letter would have another colour.
    const QPoint red = grid.View()->visualRect(grid.Model()->index(2, 0)).center() + QPoint(20, 0);
    const QPoint plain = grid.View()->visualRect(grid.Model()->index(1, 0)).center() + QPoint(20, 0);
    EXPECT_EQ(gui_test::ColorAt(image, red.x(), red.y()), gui_test::Name(255, 0, 0));
    EXPECT_NE(gui_test::ColorAt(image, plain.x(), plain.y()), gui_test::Name(255, 0, 0));
    grid.SelectRows({2});
    // The image is a snapshot, so the view is rendered again after the selection changes.
    image = gui_test::Rendered(*grid.View()->viewport());
    EXPECT_NE(gui_test::ColorAt(image, red.x(), red.y()), gui_test::Name(255, 0, 0));
}

TEST_F(ListGridTest, AColumnColourFillsItsCellsUnderTheRowsOwn) {
    QList<TListGridColumn> columns = Columns();
    // 12962558 is 0xC5CAFE; read from the lowest byte up, it gives red FE, green CA, blue C5.
    columns[1].background = ColorFromValue(12962558);
    grid.SetColumns(columns);
    grid.SetRowBackground([](int row) { return row == 2 ? ColorFromValue(255) : QColor(); });
    grid.View()->clearSelection();
    grid.View()->setCurrentIndex({});
    const QImage image = gui_test::Rendered(*grid.View()->viewport());
    // Samples three pixels in from the cell's top left corner, clear of its border and text. It
    // reads the image rendered above, so colours set later would not be seen.
    auto at = [&](int row, int column) {
        const QRect cell = grid.View()->visualRect(grid.Model()->index(row, column));
        return gui_test::ColorAt(image, cell.left() + 3, cell.top() + 3);
    };
    EXPECT_EQ(at(0, 1), gui_test::Name(0xFE, 0xCA, 0xC5));
    EXPECT_NE(at(0, 0), gui_test::Name(0xFE, 0xCA, 0xC5)) << "other columns keep the grid's colour";
    EXPECT_EQ(at(2, 1), gui_test::Name(255, 0, 0)) << "a row's own colour wins";
}

TEST_F(ListGridTest, HiddenColumnsStayHiddenWhenReopened) {
    grid.SetColumnVisible(QStringLiteral("pquantity"), false);
    EXPECT_EQ(grid.VisibleFields(), (QStringList{"PModel", "PProductor", "PMemo"}));
    // The old field definitions must be cleared, since Fill adds the same four again. The hidden
    // state has to outlive them, so it cannot rest on the dataset's fields.
    ds.Close();
    ds.ClearFieldDefs();
    Fill(ds);
    EXPECT_TRUE(grid.View()->isColumnHidden(1));
    grid.SetColumnVisible(QStringLiteral("PQuantity"), true);
    EXPECT_FALSE(grid.View()->isColumnHidden(1));
}

// A window lists its columns in the order it shows them; the query may bring
// its fields in another (a fixed statement does), on every reopening.
TEST_F(ListGridTest, ColumnsStandInTheWindowsOrderWhateverTheQuerysOrder) {
    QList<TListGridColumn> columns = Columns();
    // The dataset still delivers model, quantity, brand, memo, so the list and the query now
    // disagree in every position.
    std::reverse(columns.begin(), columns.end());
    TListGrid reversed(QStringLiteral("gridMoney"));
    reversed.SetColumns(columns);
    reversed.SetDataSet(&ds);
    const QStringList order = {"PMemo", "PProductor", "PQuantity", "PModel"};
    EXPECT_EQ(reversed.VisibleFields(), order);
    ds.Close();
    ds.ClearFieldDefs();
    // The fields arrive in the dataset's order again, and the grid has to put its own order back
    // without another SetColumns.
    Fill(ds);
    EXPECT_EQ(reversed.VisibleFields(), order);
}

TEST_F(ListGridTest, LayoutRoundTripsThroughGridFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gridfile.ini"));
    QHeaderView* header = grid.View()->horizontalHeader();
    // moveSection takes visual positions but resizeSection takes the logical index. Section 0 is
    // therefore still the model column, now standing second, and it is the one that gets the width
    // 133.
    header->moveSection(3, 0);  // memo first
    header->resizeSection(0, 133);
    ASSERT_TRUE(grid.SaveLayout(QStringLiteral("Stockqry"), file));

    TListGrid other(QStringLiteral("GridStock"));
    other.SetColumns(Columns());
    // The layout is restored before any dataset is bound, so it must hold until the rows arrive
    // and not be undone by SetDataSet.
    other.RestoreLayout(QStringLiteral("Stockqry"), file);
    TClientDataSet second;
    Fill(second);
    other.SetDataSet(&second);
    EXPECT_EQ(other.VisibleFields(), (QStringList{"PMemo", "PModel", "PQuantity", "PProductor"}));
    EXPECT_EQ(other.View()->horizontalHeader()->sectionSize(0), 133);
}

TEST_F(ListGridTest, ExportQuotesWhatWouldBreakALine) {
    QTemporaryDir dir;
    // A hidden column is left out of the file altogether, heading included.
    grid.SetColumnVisible(QStringLiteral("PProductor"), false);
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    auto lines = grid.ExportCsv(file);
    ASSERT_TRUE(lines.has_value());
    // The returned list has one entry per record, without the heading line that the file also
    // gets. A line break inside a value does not make a second entry.
    EXPECT_EQ(lines->size(), 4);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in the ANSI code page, so the bytes are converted before they are
    // compared with the Chinese headings.
    const QString text = QString::fromStdString(rd::Utf8FromAnsi(f.readAll().toStdString()));
    // Cells are exported as shown, so 1000 becomes 1,000 and needs quotes for its own comma, and
    // 2.5 becomes 3. Quotes inside a value are doubled, a line break is kept within the quotes,
    // and a null leaves the field empty.
    EXPECT_EQ(text, QStringLiteral("型号,数量,备注\r\n"
                                   "NE555,\"1,000\",\"a,b\"\r\n"
                                   "LM358,3,\"say \"\"hi\"\"\"\r\n"
                                   "LM358,-1,\"two\r\nlines\"\r\n"
                                   "AD620,40,\r\n"));
}

TEST_F(ListGridTest, ExportToAnUnwritablePlaceFailsWithAReason) {
    QString error;
    // The folder does not exist and is not created: the result is empty and the reason comes back
    // through the second argument.
    EXPECT_FALSE(grid.ExportCsv(QStringLiteral("/nonexistent-folder/x/out.csv"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ListGridTest, DetailPanelOpensAndCloses) {
    auto* panel = new QWidget;
    grid.SetDetailPanel(panel);
    // The height is set while the panel is closed and has to be applied when it opens. Handing
    // over a panel does not open it.
    grid.SetDetailHeight(280);
    EXPECT_FALSE(grid.IsDetailOpen());
    int opened = 0;
    QObject::connect(&grid, &TListGrid::detailOpened, [&] { ++opened; });
    grid.OpenDetail();
    EXPECT_TRUE(grid.IsDetailOpen());
    EXPECT_EQ(panel->height(), 280);
    EXPECT_EQ(opened, 1);
    grid.CloseDetail();
    EXPECT_FALSE(grid.IsDetailOpen());
}

TEST_F(ListGridTest, DetailFollowsTheCurrentRowWhileOpen) {
    grid.SetDetailPanel(new QWidget);
    int wanted = 0;
    QObject::connect(&grid, &TListGrid::detailRowChanged, [&] { ++wanted; });
    auto click = [&](int row) {
        QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {},
                          grid.View()->visualRect(grid.Model()->index(row, 0)).center());
    };
    click(1);
    EXPECT_EQ(wanted, 0);  // closed: nothing to follow
    // Opening reports the current row at once, so the panel has something to show without another
    // click.
    grid.OpenDetail();
    EXPECT_EQ(wanted, 1);
    click(2);
    EXPECT_EQ(wanted, 2);
    EXPECT_EQ(grid.CurrentRow(), 2);
    // New rows (a new query) replace the row the panel showed.
    ds.Close();
    ds.ClearFieldDefs();
    Fill(ds);
    // Compared with "greater than" because a reload may report the row more than once; the exact
    // number is then taken as the base for the closed panel.
    EXPECT_GT(wanted, 2);
    const int afterReload = wanted;
    grid.CloseDetail();
    click(0);
    EXPECT_EQ(wanted, afterReload);
}

TEST_F(ListGridTest, LayoutIsKeptFromOneGridToTheNext) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gridfile.ini"));
    {
        // The inner block destroys this grid before the next one is built. SaveLayout is not
        // called, so KeepLayout alone has to get the changes into the file by the end of the
        // block.
        TListGrid first(QStringLiteral("GridStock"));
        first.SetColumns(Columns());
        first.SetDataSet(&ds);
        first.KeepLayout(QStringLiteral("Stockqry"), file);
        first.View()->horizontalHeader()->moveSection(3, 0);
        first.View()->horizontalHeader()->resizeSection(0, 121);
    }
    TListGrid second(QStringLiteral("GridStock"));
    second.SetColumns(Columns());
    // KeepLayout comes before the dataset here and after it in the first grid; the layout has to
    // hold in either order.
    second.KeepLayout(QStringLiteral("Stockqry"), file);
    second.SetDataSet(&ds);
    EXPECT_EQ(second.VisibleFields().first(), QStringLiteral("PMemo"));
    EXPECT_EQ(second.View()->horizontalHeader()->sectionSize(0), 121);
}

// A user without a column's data right: the column is hidden, its values
// stay in the rows, and an export that meets it writes it empty.
class ListGridRightsTest : public ListGridTest {
protected:
    // Replaces the base data with three fields. The quantity, brand and memo columns stay in the
    // list but have no field now, so they do not appear among the visible ones.
    void SetUp() override {
        ListGridTest::SetUp();
        QList<TListGridColumn> columns = Columns();
        TListGridColumn cost{QStringLiteral("PCostPrice"), QStringLiteral("成本价")};
        cost.tag = 1;
        TListGridColumn amount{QStringLiteral("TotalMoney"), QStringLiteral("金额")};
        amount.tag = 1;
        // The total goes by the right to the cost price instead of one under its own name, since a
        // total shown beside hidden costs would give them away.
        amount.right = amount.follows = QStringLiteral("PCostPrice");
        columns << cost << amount;
        ds.Close();
        ds.ClearFieldDefs();
        ds.AddFieldDef(MakeFieldDef("PModel", FieldType::String, 50));
        ds.AddFieldDef(MakeFieldDef("PCostPrice", FieldType::Float));
        ds.AddFieldDef(MakeFieldDef("TotalMoney", FieldType::Float));
        ds.CreateDataSet();
        ds.AppendRecord({Variant("LM358"), Variant(1.25), Variant(12.5)});
        grid.SetColumns(columns);
        CurrentUserType = 0;
    }
    // These globals outlive the fixture, so values left behind would hide or empty columns in
    // later tests.
    void TearDown() override {
        CurrentUserType = 1;
        GridColumnList.clear();
    }
};

TEST_F(ListGridRightsTest, ColumnsNeedTheirRightAndFollowersFollow) {
    struct Case {
        int userType;
        QStringList rights;
        QStringList shown;
    };
    // User type 0 needs rights by field name, in any case; type 1 sees all three without any. The
    // right to PCostPrice opens both money columns, while a right named TotalMoney opens neither.
    // PModel has no tag and needs no right.
    const Case cases[] = {
        {0, {}, {"PModel"}},
        {0, {"pcostprice"}, {"PModel", "PCostPrice", "TotalMoney"}},
        {0, {"TotalMoney"}, {"PModel"}},
        {1, {}, {"PModel", "PCostPrice", "TotalMoney"}},
    };
    for (const Case& c : cases) {
        CurrentUserType = c.userType;
        GridColumnList = c.rights;
        // A new grid per case keeps columns hidden by one case from carrying over into the next.
        TListGrid fresh(QStringLiteral("GridStock"));
        fresh.SetColumns(grid.Columns());
        fresh.SetDataSet(&ds);
        fresh.ApplyColumnRights();
        EXPECT_EQ(fresh.VisibleFields(), c.shown) << c.rights.join(',').toStdString();
    }
    // Hidden, never replaced: the row still holds the cost.
    EXPECT_EQ(ds.CellValue(0, 1).ToDouble(), 1.25);
}

TEST_F(ListGridRightsTest, AColumnWithoutTheRightIsExportedEmpty) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    // ApplyColumnRights has not been called, so both money columns are still visible here. The
    // export checks the rights itself and writes the fields empty, keeping their commas so that
    // the columns stay aligned.
    auto lines = grid.ExportCsv(file);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, QStringList{"LM358,,"});
    // Rights are looked up at each export, so the grid needs no rebuilding for the new one to
    // count.
    GridColumnList = QStringList{"PCostPrice"};
    EXPECT_EQ(*grid.ExportCsv(file), QStringList{"LM358,1.25,12.5"});
}

}  // namespace

namespace {

TEST_F(ListGridTest, ACellButtonReportsItsRowAndMakesItCurrentWhileTheRestOfTheCellSelects) {
    QList<TListGridColumn> columns = Columns();
    // A button is known by its position in this list: 0 for the plus, 1 for the dots.
    columns[0].buttons = QStringList{"+", "…"};
    grid.SetColumns(columns);
    grid.SetDataSet(&ds);
    QList<std::tuple<QString, int, int>> clicks;
    QObject::connect(&grid, &TListGrid::cellButtonClicked,
                     [&](const QString& field, int row, int button) { clicks.append({field, row, button}); });
    QTableView* view = grid.View();
    const QRect cell = view->visualRect(grid.Model()->index(2, 0));
    // Buttons are drawn by a delegate set for this column alone. ButtonRect turns the cell's
    // rectangle into that of one button, in the same viewport coordinates the clicks use.
    auto* delegate = qobject_cast<CellButtonsDelegate*>(view->itemDelegateForColumn(0));
    ASSERT_TRUE(delegate);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, delegate->ButtonRect(cell, 1).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, delegate->ButtonRect(cell, 0).center());
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[0], std::make_tuple(QStringLiteral("PModel"), 2, 1));
    EXPECT_EQ(std::get<2>(clicks[1]), 0);
    EXPECT_EQ(grid.CurrentRow(), 2);
    // Three pixels from the corner lies outside both buttons, so the click selects row 1 and
    // reports nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid.Model()->index(1, 0)).topLeft() + QPoint(3, 3));
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_FALSE(view->itemDelegateForColumn(1)) << "other columns keep the plain cells";
}

}  // namespace
