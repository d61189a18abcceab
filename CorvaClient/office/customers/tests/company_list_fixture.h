#pragma once
// A logged-in shell with companies on a real data service, and the hands
// of a user on the list windows: clicks on tool buttons and grid rows.
#include "CorvaClient/foundation/grid/list_grid.h"
#include "testing/shell_fixture.h"

#include <QAction>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace customertest {

class CompanyListTest : public shelltest::ShellTest {
protected:
    void SetUp() override;
    // A company of that kind owned by that account; returns its CustomerID.
    int Seed(const QString& code, const QString& name, int kind, int ownerId = 1,
             const QString& ownerName = QStringLiteral("admin"), const QString& address = QString());
    // Clicks the tool button of the action, as a user does.
    static void Click(QWidget* window, const QString& actionName);
    // A click and a double click on the row's first shown cell.
    static void DoubleClickRow(TListGrid* grid, int row);
    // Clicks the grid's row (with Ctrl: adds it to the selection).
    static void ClickRow(TListGrid* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The row whose field holds `value`; -1 when none.
    static int RowOf(TListGrid* grid, const QString& field, const QString& value);
    // Log rows of that title: "old|new" each.
    QStringList LogRows(const QString& title);
};

}  // namespace customertest
