/*
 * Drives the real main window the way a user would, with an account written straight to the
 * database, a scripted login, and then synthetic mouse clicks and key presses. An account has to
 * exist before a session can start as it, and the stock query opens from the window that session
 * leaves in main_. Searches, tool bar clicks and cell entry then act on the widgets the caller
 * passes in.
 */
#include "CorvaClient/tests/flow_fixture.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/shell/login_form.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "remotedata/text/sql_value.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

namespace flowtest {

void FlowTest::TearDown() {
    // The window goes first; left to the fixture's destructor, it would outlive the base class's
    // teardown.
    main_.reset();
    StockTest::TearDown();
}

void FlowTest::AddClerk(const QString& name, const QStringList& actions, const QStringList& dataRights) {
    const int user = AddUser(name, QStringLiteral("pw"), 0);
    Exec("insert into UserDepart(DepartName) values(" + rd::SqlQuoted(name.toStdString()) + ")");
    // Reads the new department's id back as the highest one, so no other insert into UserDepart
    // may come between.
    const std::string depart = std::to_string(Count("select max(DepartID) from UserDepart"));
    Exec("insert into User2Depart(DepartID,UserID) values(" + depart + "," + std::to_string(user) + ")");
    for (const QString& action : actions)
        Exec("insert into UserPrivilege(DepartID,ItemName) values(" + depart + "," +
             rd::SqlQuoted(action.toStdString()) + ")");
    for (const QString& right : dataRights)
        Exec("insert into UserGrid(DepartID,ColName) values(" + depart + "," + rd::SqlQuoted(right.toStdString()) +
             ")");
}

TMainForm& FlowTest::StartAs(const QString& name, const QString& password) {
    // Assigning alone would build the new window while the old one still lived.
    main_.reset();
    main_ = std::make_unique<TMainForm>();
    // Must be set before LoginLoop, which brings up the dialog it answers. It captures name and
    // password by reference, so it is cleared before this call returns.
    modal = [&](QWidget* w) {
        auto* dialog = qobject_cast<TLoginForm*>(w);
        if (!dialog) return int(QDialog::Rejected);
        dialog->show();
        dialog->findChild<QLineEdit*>(QStringLiteral("Uname_edit"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("Upass_edit"))->setText(password);
        dialog->LogbtnClick();
        dialog->hide();
        return dialog->result();
    };
    main_->LoginLoop();
    modal = nullptr;
    main_->tmrloginSuccTimer();
    main_->show();
    // Wider than the test screen, so that every tool bar button shows.
    main_->showNormal();
    main_->resize(1800, 900);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    return *main_;
}

TStockQryForm& FlowTest::OpenStockQuery() {
    main_->RunAction(QStringLiteral("actStockQry"));
    auto* query = main_->findChild<TStockQryForm*>();
    EXPECT_NE(query, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(query));
    QCoreApplication::processEvents();
    return *query;
}

void FlowTest::Search(TStockQryForm& query, const QString& keys) {
    query.KeyMemo->setFocus();
    // Selecting and deleting first keeps a second search from appending to the earlier keys.
    query.KeyMemo->selectAll();
    QTest::keyClick(query.KeyMemo, Qt::Key_Delete);
    QTest::keyClicks(query.KeyMemo, keys);
    QTest::keyClick(query.KeyMemo, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void FlowTest::ClickAction(QWidget* window, const char* action) {
    QAction* found = window->findChild<QAction*>(QLatin1String(action));
    // A fatal assertion leaves only this function; the calling test runs on.
    ASSERT_NE(found, nullptr) << action;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(found)) {
            ASSERT_TRUE(button->isVisible()) << action;
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no button for " << action;
}

void FlowTest::TypeIntoCell(TExcelGrid* grid, int col, int row, const QString& text) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).center());
    QTest::keyClicks(grid, text);
    QTest::keyClick(grid, Qt::Key_Return);
}

int FlowTest::RowOf(const TClientDataSet& ds, const QString& field, const QString& text) {
    // The first match wins: with A, B, B, looking for B gives 1. No match gives -1.
    for (int r = 0; r < ds.RecordCount(); ++r)
        if (stock::FieldText(ds, r, field) == text) return r;
    return -1;
}

}  // namespace flowtest
