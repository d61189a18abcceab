#include "testing/list_steps.h"

#include "CorvaClient/foundation/grid/list_grid.h"
#include "remotedata/dataset/client_data_set.h"

#include <gtest/gtest.h>

#include <QAction>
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

void Trigger(QWidget* window, const char* action) {
    QAction* found = window->findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(found, nullptr) << action;
    ASSERT_TRUE(found->isEnabled()) << action;
    found->trigger();
}

}  // namespace gui_test
