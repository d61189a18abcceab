#pragma once
// A user's day on the real windows: an account of a department with its
// action and data rights, its login through the login dialog and the
// session start, the stock query opened from the ribbon, and the clicks and
// keys a user gives a grid, a tool bar and an entry grid.
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/trade/stock/tests/stock_fixture.h"
#include "testing/list_steps.h"

#include <QList>
#include <QStringList>

#include <memory>

class TExcelGrid;
class TListGrid;

namespace flowtest {

class FlowTest : public stocktest::StockTest {
protected:
    void TearDown() override;

    // An account in a department of its own that grants these actions
    // and data rights.
    void AddClerk(const QString& name, const QStringList& actions, const QStringList& dataRights);
    // Logs in through the login dialog and starts the session; the main
    // window of that session, shown.
    TMainForm& StartAs(const QString& name, const QString& password);
    // The stock query docked by the ribbon's action.
    TStockQryForm& OpenStockQuery();
    // Types the keys into the key box and presses Enter.
    void Search(TStockQryForm& query, const QString& keys);

    // A click on each row, Ctrl held from the second on.
    static void ClickRows(TListGrid* grid, const QList<int>& rows) { gui_test::ClickRows(grid, rows); }
    // A click on the action's tool bar button.
    static void ClickAction(QWidget* window, const char* action);
    // A click on the cell and the text typed into it, then Enter.
    static void TypeIntoCell(TExcelGrid* grid, int col, int row, const QString& text);
    // The row of the dataset whose field holds this text.
    static int RowOf(const TClientDataSet& ds, const QString& field, const QString& text);

    std::unique_ptr<TMainForm> main_;
};

}  // namespace flowtest
