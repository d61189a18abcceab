/*
 * Presets a list's filters on its first show and keeps a check button and the grid's detail panel
 * in step in both directions.
 */
#include "CorvaClient/trade/posting/list_parts.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/files/daily_log.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace posting {

void PresetFiltersOnce(Tbaseform& list, QComboBox* users, QDateEdit* from, QDateEdit* to, int days) {
    // The mark is a property of the window itself, so a window created anew starts with the
    // defaults again.
    if (list.property("filtersPreset").toBool()) return;
    list.setProperty("filtersPreset", true);
    modules::FillUserChoice(list, users);
    users->setCurrentIndex(0);
    from->setDate(QDate::currentDate().addDays(-days));
    to->setDate(QDate::currentDate());
}

QPushButton* DetailToggle(QWidget* parent, TListGrid* grid) {
    auto* toggle = NewNamed<QPushButton>("btndetail", QStringLiteral("明细"), parent);
    toggle->setCheckable(true);
    QObject::connect(toggle, &QPushButton::toggled, grid,
                     [grid](bool on) { on ? grid->OpenDetail() : grid->CloseDetail(); });
    // The panel also opens without the button, as after a search that finds one order. Blocking
    // the signals keeps setChecked from emitting toggled, which would call OpenDetail a second
    // time.
    QObject::connect(grid, &TListGrid::detailOpened, toggle, [toggle] {
        QSignalBlocker block(toggle);
        toggle->setChecked(true);
    });
    return toggle;
}

}  // namespace posting
