// What a department hides and what the users renamed stay so in every list
// window, whatever the window does with its grids when it searches: a clerk
// logs in through the login dialog, opens each window and searches twice.
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/window_catalog.h"
#include "CorvaClient/shell/action_table.h"
#include "remotedata/text/sql_value.h"
#include "testing/user_steps.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <memory>

namespace {

// One list window's grid, the column its clerk's department hides and the
// column whose title the users renamed.
struct Probe {
    QString windowClass, windowName, grid, hidden, renamed, title;
};

QString Caption(const QString& title) {
    return title + QStringLiteral("（改）");
}

bool Plain(const TListGridColumn& c) {
    return c.tag == 0 && !c.title.trimmed().isEmpty() && !c.title.contains(QLatin1Char('|'));
}

// Every window the client can open that lists rows in a list grid, as it
// is made.
QList<Probe> Probes() {
    QList<Probe> probes;
    for (const QString& cls : shell::ModuleRegistry::Classes()) {
        std::unique_ptr<QWidget> window(shell::ModuleRegistry::Create(cls));
        if (!window) continue;
        for (TListGrid* grid : window->findChildren<TListGrid*>()) {
            QList<TListGridColumn> plain;
            for (const TListGridColumn& c : grid->Columns())
                if (Plain(c)) plain << c;
            if (plain.size() < 2) continue;
            probes << Probe{cls, window->objectName(), grid->View()->objectName(), plain[0].field, plain[1].field,
                            plain[1].title.trimmed()};
            break;
        }
    }
    return probes;
}

// The buttons a user presses to search: those captioned "查询" that he can see.
QList<QAbstractButton*> SearchButtons(QWidget* window) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->text().remove(QLatin1Char(' ')) == QStringLiteral("查询") && b->isVisible() && b->isEnabled())
            buttons << b;
    return buttons;
}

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
    const QList<Probe> probes = Probes();
    ASSERT_GT(probes.size(), 20);
    QStringList actions;
    for (const auto& a : shell::RibbonActions()) actions << QLatin1String(a.name);
    for (const QString& cls : shell::WindowCatalog::Classes())
        if (const auto d = shell::WindowCatalog::Describe(cls))
            for (const shell::CatalogAction& a : d->actions) actions << a.name;
    AddClerk(QStringLiteral("clerk"), actions, {});
    const std::string depart = std::to_string(Count("select max(DepartID) from UserDepart"));
    QSet<QString> renamed;
    for (const Probe& p : probes) {
        Exec("insert into HideColumn(DepartID,ColName) values(" + depart + "," +
             rd::SqlQuoted((p.windowName.toLower() + p.hidden).toStdString()) + ")");
        if (renamed.contains(p.title)) continue;
        renamed << p.title;
        Exec("insert into tbl_field(fieldname,fieldvalue) values(" + rd::SqlQuoted(p.title.toStdString()) + "," +
             rd::SqlQuoted(Caption(p.title).toStdString()) + ")");
    }
    StartAs(QStringLiteral("clerk"), QStringLiteral("pw"));

    QStringList wrong;
    int searched = 0;
    for (const Probe& p : probes) {
        const std::string where = p.windowClass.toStdString() + "." + p.grid.toStdString();
        QPointer<QWidget> window = shell::ModuleRegistry::Create(p.windowClass, main_.get());
        ASSERT_NE(window, nullptr) << where;
        window->setWindowFlag(Qt::Window);
        window->show();
        QTest::qWaitForWindowExposed(window);
        QCoreApplication::processEvents();
        const QList<QAbstractButton*> search = window ? SearchButtons(window) : QList<QAbstractButton*>();
        for (int round = 0; round < 2 && !search.isEmpty() && window; ++round) {
            gui_test::ClickAsUser(search.first());
            QCoreApplication::processEvents();
        }
        if (!window) continue;
        auto* view = window->findChild<QTableView*>(p.grid);
        auto* grid = view ? qobject_cast<TListGrid*>(view->parentWidget()) : nullptr;
        if (!grid) {
            wrong << QString::fromStdString(where) + QStringLiteral(": no list grid");
        } else {
            if (!search.isEmpty()) ++searched;
            if (grid->IsColumnVisible(p.hidden))
                wrong << QString::fromStdString(where) + QStringLiteral(": shows ") + p.hidden;
            const int column = grid->Model()->columnOf(p.renamed);
            const QString shown = column >= 0 ? grid->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                                              : grid->ColumnTitle(p.renamed);
            if (shown != Caption(p.title))
                wrong << QString::fromStdString(where) + QStringLiteral(": titles ") + p.renamed + QStringLiteral(" ") +
                             shown;
        }
        delete window;
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(searched, 10);
}

}  // namespace
