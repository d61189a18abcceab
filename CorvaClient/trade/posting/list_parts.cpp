#include "CorvaClient/trade/posting/list_parts.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/files/daily_log.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace posting {

QLineEdit* FilterEdit(QWidget* bar, const char* name, const std::function<void()>& run) {
    auto* edit = new QLineEdit(bar);
    edit->setObjectName(QLatin1String(name));
    QObject::connect(edit, &QLineEdit::returnPressed, bar, run);
    return edit;
}

QComboBox* FilterChoice(QWidget* bar, const char* name, const QStringList& items, int current) {
    auto* box = new QComboBox(bar);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

QDateEdit* FilterDate(QWidget* bar, const char* name, const QDate& date) {
    auto* edit = new QDateEdit(date, bar);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void FilterRow(QGridLayout* grid, int row, const QList<FilterItem>& items) {
    int column = 0;
    for (const FilterItem& item : items)
        grid->addWidget(item.widget ? item.widget : new QLabel(item.label, grid->parentWidget()), row, column++);
}

void FillUsers(Tbaseform& road, QComboBox* box) {
    box->clear();
    box->addItem(QStringLiteral("所有"));
    try {
        box->addItems(road.GetUserNameList());
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
    }
    box->setCurrentIndex(0);
}

QAction* RightAction(QWidget* window, const char* name, const QString& caption, int tag, std::function<void()> run) {
    auto* action = new QAction(caption, window);
    action->setObjectName(QLatin1String(name));
    action->setProperty(kRightTagProperty, tag);
    QObject::connect(action, &QAction::triggered, window, std::move(run));
    window->addAction(action);
    return action;
}

void ApplyDataRights(TListGrid* grid) {
    for (const TListGridColumn& c : grid->Columns())
        if (c.tag > 0) grid->SetColumnVisible(c.field, corva::HasDataRight(c.field));
}

QPushButton* DetailToggle(QWidget* parent, TListGrid* grid) {
    QPushButton* toggle = NamedButton(parent, "btndetail", QStringLiteral("明细"));
    toggle->setCheckable(true);
    QObject::connect(toggle, &QPushButton::toggled, grid,
                     [grid](bool on) { on ? grid->OpenDetail() : grid->CloseDetail(); });
    QObject::connect(grid, &TListGrid::detailOpened, toggle, [toggle] {
        QSignalBlocker block(toggle);
        toggle->setChecked(true);
    });
    return toggle;
}

bool Ask(QWidget* owner, const QString& question) {
    return shell::ShowMessage(owner, question, QStringLiteral("请问"), shell::MsgIcon::Question,
                              shell::MsgButtons::OkCancel);
}

void Warn(QWidget* owner, const QString& text) {
    shell::ShowMessage(owner, text, QStringLiteral("警告"), shell::MsgIcon::Warning);
}

void Inform(QWidget* owner, const QString& text) {
    shell::ShowMessage(owner, text, QStringLiteral("提示"), shell::MsgIcon::Information);
}

void ShowFailure(QWidget* owner, const std::exception& e) {
    shell::ShowMessage(owner, QString::fromStdString(e.what()), QStringLiteral("错误"), shell::MsgIcon::Error);
}

}  // namespace posting
