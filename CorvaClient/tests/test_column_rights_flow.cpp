// What a department hides and what the users renamed stay so in every list
// window, whatever the window does with its grids when it searches: a clerk
// logs in through the login dialog, opens each window and searches twice.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/granted_cell_delegate.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/window_catalog.h"
#include "CorvaClient/office/accounts/frm_depart.h"
#include "CorvaClient/office/accounts/rule_frm.h"
#include "CorvaClient/shell/action_table.h"
#include "remotedata/text/sql_value.h"
#include "testing/user_steps.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>

#include <memory>

namespace {

// One list window's grid, the column its clerk's department hides and the
// column whose title the users renamed.
struct Probe {
    // windowName is the window's object name, from which the stored key of a hidden column is
    // built, while grid is the view's object name, by which the view is found again in a fresh
    // instance. hidden and renamed are field names; title is the trimmed title before the
    // renaming.
    QString windowClass, windowName, grid, hidden, renamed, title;
};

// Builds both the caption stored in the database and the one expected on screen, so the two cannot
// drift apart. The suffix makes the result differ from any title passed in.
QString Caption(const QString& title) {
    return title + QStringLiteral("（改）");
}

// Tells which columns may serve as probes: tag 0, a title that is more than blanks, and no bar in
// that title. The tests compare header texts literally, so only such simple titles are taken.
bool Plain(const TListGridColumn& c) {
    return c.tag == 0 && !c.title.trimmed().isEmpty() && !c.title.contains(QLatin1Char('|'));
}

// Every window the client can open that lists rows in a list grid, as it
// is made.
QList<Probe> Probes() {
    QList<Probe> probes;
    for (const QString& cls : modules::ModuleRegistry::Classes()) {
        // The window lives for one turn of the loop only. A probe therefore keeps strings and no
        // pointer to the window, its grid or its columns.
        std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(cls));
        if (!window) continue;
        for (TListGrid* grid : window->findChildren<TListGrid*>()) {
            QList<TListGridColumn> plain;
            for (const TListGridColumn& c : grid->Columns())
                if (Plain(c)) plain << c;
            // One column is to be hidden and another renamed, so a grid needs two plain ones. A
            // grid with fewer is passed over and the next grid of the same window is tried.
            if (plain.size() < 2) continue;
            // The first plain column is the one to hide and the second the one to rename. They
            // must differ, since the title of a hidden column could not be looked for on screen.
            probes << Probe{cls, window->objectName(), grid->View()->objectName(), plain[0].field, plain[1].field,
                            plain[1].title.trimmed()};
            // One grid is enough, so a window class gives at most one probe.
            break;
        }
    }
    return probes;
}

// The buttons a user presses to search: those captioned "查询" that he can see.
QList<QAbstractButton*> SearchButtons(QWidget* window) {
    QList<QAbstractButton*> buttons;
    // text() returns a copy, so taking the blanks out leaves the button as it is; "查 询" matches as
    // well. isVisible() holds only once the window is shown, so this must be called after show().
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->text().remove(QLatin1Char(' ')) == QStringLiteral("查询") && b->isVisible() && b->isEnabled())
            buttons << b;
    return buttons;
}

// Runs both tests on the flow fixture and clears the two process-wide column lists after each.
class ColumnRightsFlowTest : public flowtest::FlowTest {
protected:
    // The captions are the process's: the next test starts without them.
    void TearDown() override {
        FieldCaptionMap.reset();
        HiddenColumnList.reset();
        FlowTest::TearDown();
    }
};

TEST_F(ColumnRightsFlowTest, AHiddenColumnAndACaptionHoldInEveryListWindowAfterTwoSearches) {
    LogIn();
    // The titles are read before a caption is stored, so the probes hold the names the windows are
    // made with.
    const QList<Probe> probes = Probes();
    // Without a lower bound the test would pass on an empty list of windows.
    ASSERT_GT(probes.size(), 20);
    QStringList actions;
    // The clerk receives the ribbon's actions and those of the catalogued windows, so that what he
    // fails to see later comes from the column settings and not from a missing action.
    for (const auto& a : shell::RibbonActions()) actions << QLatin1String(a.name);
    for (const QString& cls : modules::WindowCatalog::Classes())
        if (const auto d = modules::WindowCatalog::Describe(cls))
            for (const modules::CatalogAction& a : d->actions) actions << a.name;
    AddClerk(QStringLiteral("clerk"), actions, {});
    // The highest DepartID is taken as the department AddClerk has just made, so no other
    // department may be added in between.
    const std::string depart = std::to_string(Count("select max(DepartID) from UserDepart"));
    QSet<QString> renamed;
    for (const Probe& p : probes) {
        // The key is the lower-case window name followed directly by the field name, without a
        // separator. This row is needed for each window, so it is written before the check for a
        // repeated title below.
        Exec("insert into HideColumn(DepartID,ColName) values(" + depart + "," +
             rd::SqlQuoted((p.windowName.toLower() + p.hidden).toStdString()) + ")");
        // Captions are stored by title, not by window. Windows that share a title share one row,
        // and a second insert would only duplicate it.
        if (renamed.contains(p.title)) continue;
        renamed << p.title;
        Exec("insert into tbl_field(fieldname,fieldvalue) values(" + rd::SqlQuoted(p.title.toStdString()) + "," +
             rd::SqlQuoted(Caption(p.title).toStdString()) + ")");
    }
    // The rows are stored before the clerk logs in, so his session starts with them in place.
    StartAs(QStringLiteral("clerk"), QStringLiteral("pw"));

    QStringList wrong;
    int searched = 0;
    for (const Probe& p : probes) {
        const std::string where = p.windowClass.toStdString() + "." + p.grid.toStdString();
        // main_ owns the window, but events or a search may destroy it earlier. The QPointer then
        // becomes null, which is why it is tested again before each click and before the grid is
        // read.
        QPointer<QWidget> window = modules::ModuleRegistry::Create(p.windowClass, main_.get());
        ASSERT_NE(window, nullptr) << where;
        // A widget with a parent is otherwise drawn inside it. The flag makes it a window of its
        // own while main_ remains its owner, and since changing the flag hides a widget it comes
        // before show().
        window->setWindowFlag(Qt::Window);
        window->show();
        QTest::qWaitForWindowExposed(window);
        QCoreApplication::processEvents();
        const QList<QAbstractButton*> search = window ? SearchButtons(window) : QList<QAbstractButton*>();
        // The same button is pressed twice, because a grid may rebuild its columns on a first
        // search and again on a later one. A window without a button skips the loop, but its
        // columns are still checked.
        for (int round = 0; round < 2 && !search.isEmpty() && window; ++round) {
            gui_test::ClickAsUser(search.first());
            QCoreApplication::processEvents();
        }
        if (!window) continue;
        auto* view = window->findChild<QTableView*>(p.grid);
        // The probe stored the name of the inner view, so the list grid is reached as that view's
        // parent.
        auto* grid = view ? qobject_cast<TListGrid*>(view->parentWidget()) : nullptr;
        if (!grid) {
            wrong << QString::fromStdString(where) + QStringLiteral(": no list grid");
        } else {
            if (!search.isEmpty()) ++searched;
            if (grid->IsColumnVisible(p.hidden))
                wrong << QString::fromStdString(where) + QStringLiteral(": shows ") + p.hidden;
            // A field the model does not hold gives a negative column. The grid's own title for
            // the field is then compared instead of the model's header.
            const int column = grid->Model()->columnOf(p.renamed);
            const QString shown = column >= 0 ? grid->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                                              : grid->ColumnTitle(p.renamed);
            if (shown != Caption(p.title))
                wrong << QString::fromStdString(where) + QStringLiteral(": titles ") + p.renamed + QStringLiteral(" ") +
                             shown;
        }
        // The window goes before the next one is made, so that shown windows do not pile up under
        // main_.
        delete window;
        QCoreApplication::processEvents();
    }
    // Mismatches are collected rather than asserted one by one, so a single run names every window
    // that fails.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    // Only windows that had a search button count here; this keeps the test from passing when
    // hardly any search took place.
    EXPECT_GT(searched, 10);
}

// The pick list's titles as shown, left to right, and the cost as drawn in
// its first row.
struct PickListSeen {
    QStringList titles;
    QString cost;
};

// Walks the header by visual position, as a user reads it, and translates each to the logical
// index that the model and the hidden flag go by. cost stays empty if its column is hidden or the
// delegate is of another type.
PickListSeen SeePickList(TOrderEntryForm& entry) {
    PickListSeen seen;
    QTableView* list = entry.PickList();
    QHeaderView* header = list->horizontalHeader();
    auto* delegate = qobject_cast<GrantedCellDelegate*>(list->itemDelegate());
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        const QString title = list->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        seen.titles << title;
        // The text is asked of the delegate and not of the model, because the model may hold a
        // cost that the delegate leaves undrawn.
        if (title == QStringLiteral("成本价") && delegate)
            seen.cost = delegate->ShownText(list->model()->index(0, logical));
    }
    return seen;
}

// The sales and in-stock order windows are in the rights dialog with their
// stock pick list; a column a department hides there is hidden in that
// window's pick list for its clerk, and the cost stays a data right.
TEST_F(ColumnRightsFlowTest, TheRightsDialogOffersTheEntryWindowsPickListsAndTheirHiddenColumnsHold) {
    LogIn();
    // The row has a cost of 8, so an empty cost at the end is not due to missing data.
    Exec(
        "insert into Stock(StockGUID,PModel,PProductor,PPackage,PQuantity,PPrice,PCostPrice) "
        "values('{S1}','LM358DR','TI','SOP8',100,12.5,8)");
    AddClerk(QStringLiteral("clerk"), {QStringLiteral("actsellorder"), QStringLiteral("actbuyorder")}, {});
    const QStringList sell = {"型号", "品牌", "封装", "年份", "包装", "位置", "Mark", "数量",
                              "单位", "重量", "成本价", "售价", "供应商编码", "备注", "描述一", "描述二"};
    const QStringList buy = {"型号", "品牌", "封装", "数量", "单位", "重量", "年份", "包装",
                             "成本价", "定价", "位置", "Mark", "备注", "描述一", "描述二", "描述三"};

    auto departs = std::make_unique<TFrmdepart>();
    departs->show();
    departs->LoadDeparts();
    ASSERT_EQ(departs->CurrentDepartName(), "clerk");
    QStringList offered;
    // Set before the click on btnRights, because the dialog runs inside that click. Other windows
    // are answered with 0.
    modal = [&](QWidget* w) {
        auto* d = qobject_cast<TRuleFrm*>(w);
        if (!d) return 0;
        d->show();
        // The list is read only once the apply button is enabled.
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->btnApply->isEnabled(); }));
        for (int i = 0; i < d->HideList->count(); ++i) {
            QListWidgetItem* item = d->HideList->item(i);
            offered << item->text();
            // A different column is hidden in each window, so a setting that reached the wrong
            // pick list would show up in the comparison below.
            if (item->text() == QStringLiteral("销售单-品牌") || item->text() == QStringLiteral("入库单-封装"))
                item->setCheckState(Qt::Checked);
        }
        answers = {true};
        gui_test::ClickAsUser(d->btnApply);
        return 0;
    };
    gui_test::ClickAsUser(departs->btnRights);
    for (const QString& title : sell) EXPECT_TRUE(offered.contains("销售单-" + title)) << title.toStdString();
    for (const QString& title : buy) EXPECT_TRUE(offered.contains("入库单-" + title)) << title.toStdString();
    // Both parts of the stored key are lower case here: torder_addsellform and pproductor make one
    // name, torder_addstockform and ppackage the other.
    EXPECT_EQ(Count("select count(*) from HideColumn where ColName in "
                    "('torder_addsellformpproductor','torder_addstockformppackage')"),
              2);
    departs.reset();

    StartAs(QStringLiteral("clerk"), QStringLiteral("pw"));
    QStringList sellShown = sell, buyShown = buy;
    // Each list of 16 titles loses one, and the 15 left must appear in the same order.
    sellShown.removeAll(QStringLiteral("品牌"));
    buyShown.removeAll(QStringLiteral("封装"));
    const struct {
        const char* action;
        QStringList shown;
    } cases[] = {{"actsellorder", sellShown}, {"actbuyorder", buyShown}};
    for (const auto& c : cases) {
        QList<PickListSeen> seen;
        modal = [&](QWidget* w) {
            auto* entry = qobject_cast<TOrderEntryForm*>(w);
            if (!entry) return int(QDialog::Rejected);
            entry->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(entry));
            int fills = 0;
            // After the first keys the list may simply still be open, so visibility alone would
            // not prove a second search. Counting the model's resets does.
            QObject::connect(entry->PickList()->model(), &QAbstractItemModel::modelReset, entry, [&] { ++fills; });
            TExcelGrid* grid = entry->LineGrid();
            gui_test::ClickAsUser(grid->viewport(),
                                  grid->CellRect(entry->ColumnFields().indexOf("Pmodel"), 0).center());
            // Each key searches again: the list is seen after two searches.
            for (const char* keys : {"LM3", "5"}) {
                // Taken before typing, so that a fill which happens during the key strokes counts
                // too. "LM3" may cause several fills; one is enough.
                const int before = fills;
                QTest::keyClicks(grid, QLatin1String(keys));
                if (QTest::qWaitFor([&] { return fills > before && entry->PickList()->isVisible(); }))
                    seen << SeePickList(*entry);
            }
            entry->close();
            return int(QDialog::Rejected);
        };
        main_->RunAction(QLatin1String(c.action));
        ASSERT_EQ(seen.size(), 2) << c.action << ": the pick list did not show twice";
        for (const PickListSeen& s : seen) {
            EXPECT_EQ(s.titles, c.shown) << c.action;
            EXPECT_EQ(s.cost, "") << c.action << ": the cost needs its data right";
        }
    }
    // The handler refers to locals of the loop that no longer exist, so it must not remain set.
    modal = nullptr;
}

}  // namespace
