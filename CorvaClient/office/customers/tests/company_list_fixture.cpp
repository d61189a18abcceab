/*
 * Prepares company rows in the database and plays the user's mouse on the list windows for the
 * tests. Seed and LogRows work on the database directly, while the click helpers send real mouse
 * events to the visible widgets. RowOf links the two by finding the grid row of a seeded value.
 */
#include "CorvaClient/office/customers/tests/company_list_fixture.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/sql_value.h"

namespace customertest {

void CompanyListTest::SetUp() {
    ShellTest::SetUp();
    LogIn();
}

// The new id is read back as the highest CustomerID, which holds as long as ids grow and nothing
// else inserts in between.
int CompanyListTest::Seed(const QString& code, const QString& name, int kind, int ownerId, const QString& ownerName,
                          const QString& address) {
    const auto q = [](const QString& text) { return rd::SqlQuoted(text.toStdString()); };
    Exec("insert into Customer(CustomerGUID,CompanyCode,CompanyName,CustomerType,AddUserID,AddUserName,Address,"
         "UpdateTime) values(newid()," +
         q(code) + "," + q(name) + "," + std::to_string(kind) + "," + std::to_string(ownerId) + "," + q(ownerName) +
         "," + q(address) + ",getdate())");
    return static_cast<int>(Count("select max(CustomerID) from Customer"));
}

// A failed assertion ends only this helper, not the calling test, which carries on after it.
void CompanyListTest::Click(QWidget* window, const QString& actionName) {
    auto* action = window->findChild<QAction*>(actionName);
    ASSERT_TRUE(action) << actionName.toStdString();
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(action)) {
            // A tool bar that is too narrow hides the buttons that do not fit, and a user could
            // not click those.
            ASSERT_TRUE(button->isVisible()) << actionName.toStdString() << " is out of the tool bar's room";
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no tool button for " << actionName.toStdString();
}

namespace {

// Hidden columns have no area to click, so they are skipped; at least one column must be shown.
// The point is in viewport coordinates, which is why the clicks go to the viewport and not to the
// view.
QPoint FirstShownCell(TListGrid* grid, int row) {
    QTableView* view = grid->View();
    int column = 0;
    while (view->isColumnHidden(column)) ++column;
    return view->visualRect(view->model()->index(row, column)).center();
}

}  // namespace

void CompanyListTest::ClickRow(TListGrid* grid, int row, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(grid->View()->viewport(), Qt::LeftButton, modifiers, FirstShownCell(grid, row));
}

void CompanyListTest::DoubleClickRow(TListGrid* grid, int row) {
    // The single click comes first, so the row is already current when the double click is
    // handled.
    ClickRow(grid, row);
    QTest::mouseDClick(grid->View()->viewport(), Qt::LeftButton, {}, FirstShownCell(grid, row));
}

// Compares the cell text exactly and returns the first match. A grid without a dataset or without
// that field also gives -1.
int CompanyListTest::RowOf(TListGrid* grid, const QString& field, const QString& value) {
    TClientDataSet* ds = grid->DataSet();
    const TField* f = ds ? ds->FindField(field.toStdString()) : nullptr;
    if (!f) return -1;
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (QString::fromStdString(ds->CellText(r, f->Index())) == value) return r;
    return -1;
}

// Rows come in the order of LogID. An entry with empty old data starts with the bar, as in "|new".
QStringList CompanyListTest::LogRows(const QString& title) {
    QStringList rows;
    TClientDataSet ds;
    helper->MyQuery(&ds, "select OldData,NewData from OperationLog where OperateName=" +
                             rd::SqlQuoted(title.toStdString()) + " order by LogID");
    for (ds.First(); !ds.Eof(); ds.Next())
        rows << QString::fromStdString(ds.FieldByName("OldData").AsString()) + QLatin1Char('|') +
                    QString::fromStdString(ds.FieldByName("NewData").AsString());
    return rows;
}

}  // namespace customertest
