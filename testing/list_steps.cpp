#include "testing/list_steps.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "remotedata/dataset/client_data_set.h"
#include "testing/user_steps.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace gui_test {

QStringList FieldTexts(const TClientDataSet& dataSet, const char* field) {
    QStringList texts;
    const TField* found = dataSet.Active() ? dataSet.FindField(field) : nullptr;
    if (!found) return texts;
    for (int r = 0; r < dataSet.RecordCount(); ++r)
        texts << QString::fromStdString(dataSet.CellValue(r, found->Index()).ToString());
    return texts;
}

void ClickRows(TListGrid* grid, const QList<int>& rows) {
    const int column = grid->Model()->columnOf(grid->VisibleFields().value(0));
    for (int i = 0; i < rows.size(); ++i)
        QTest::mouseClick(grid->View()->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          grid->View()->visualRect(grid->Model()->index(rows[i], column)).center());
}

void ClickCellButton(TListGrid* grid, int row, const char* field, int button) {
    const int column = grid->Model()->columnOf(QLatin1String(field));
    ASSERT_GE(column, 0) << field;
    grid->View()->scrollTo(grid->Model()->index(row, column));
    const QRect place = grid->CellButtonRect(QLatin1String(field), row, button);
    ASSERT_FALSE(place.isEmpty()) << field << " has no button " << button;
    QWidget* viewport = grid->View()->viewport();
    // A window larger than the test screen may have the button beyond the
    // screen's edge, where nothing is found; what is found must be the grid.
    QWidget* found = QApplication::widgetAt(place.center());
    ASSERT_TRUE(!found || found == viewport) << field << "'s button is covered by " << found->metaObject()->className();
    ClickAsUser(viewport, viewport->mapFromGlobal(place.center()));
}

void ChooseFromCellMenu(TListGrid* grid, int row, const char* field, const char* action) {
    // A click activates the window it lands in on a desktop; the offscreen
    // platform does not, and a menu of an inactive program closes at once.
    // A window shown and gone before (a dialog a step answered) may still
    // have its activation queued: it would end the program's activity, and
    // the menu with it, while the menu is open.
    QWidget* window = grid->window();
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the window of " << field << " cannot be made active";
    }
    ClickCellButton(grid, row, field);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << field << " dropped no menu";
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(action) && a->isVisible()) item = a;
    ASSERT_NE(item, nullptr) << action << " is not in the menu";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void Trigger(QWidget* window, const char* action) {
    QAction* found = window->findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(found, nullptr) << action;
    ASSERT_TRUE(found->isEnabled()) << action;
    found->trigger();
}

}  // namespace gui_test
