#pragma once
// The actions of a window as one table: name, caption, right tag, hint and
// what the action runs, either a method of the window or, for an action
// that opens and fills another window, that window's class and the method
// that opens it. The window makes its QActions from the table, and its
// registration describes the same table to the rights without a window.
#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/window_catalog.h"

#include <QAction>
#include <QHash>
#include <QString>

#include <vector>

namespace querykit {

template <class Form>
struct WindowAction {
    const char* name = "";
    QString caption;
    int tag = 0;  // > 0: enabled only with the right of the action's name
    void (Form::*run)() = nullptr;
    // The window the action opens, by class, and the window's method that
    // opens and fills it. Disabled while the client has no such window.
    QString windowClass;
    void (Form::*open)(const QString& windowClass) = nullptr;
    QString hint;
};

template <class Form>
using ActionTable = std::vector<WindowAction<Form>>;

// An action under `name` with its caption and right tag.
QAction* NewAction(QObject* owner, const char* name, const QString& caption, int tag);

// The window's actions from its table, by name.
template <class Form>
QHash<QString, QAction*> MakeActions(Form* form, const ActionTable<Form>& table) {
    QHash<QString, QAction*> actions;
    for (const WindowAction<Form>& row : table) {
        QAction* action = NewAction(form, row.name, row.caption, row.tag);
        if (!row.hint.isEmpty()) action->setToolTip(row.hint);
        if (!row.windowClass.isEmpty()) action->setProperty("windowClass", row.windowClass);
        if (row.run) {
            const auto run = row.run;
            QObject::connect(action, &QAction::triggered, form, [form, run] { (form->*run)(); });
        } else if (row.open) {
            const auto open = row.open;
            const QString windowClass = row.windowClass;
            QObject::connect(action, &QAction::triggered, form,
                             [form, open, windowClass] { (form->*open)(windowClass); });
        }
        actions.insert(action->objectName(), action);
    }
    return actions;
}

// Disables the actions whose window this client does not have; run after
// the rights have been applied.
void DisableUnlinkedWindows(const QHash<QString, QAction*>& actions);

template <class Form>
QList<modules::CatalogAction> DescribeActions(const ActionTable<Form>& table) {
    QList<modules::CatalogAction> actions;
    for (const WindowAction<Form>& row : table) actions << modules::CatalogAction{row.name, row.caption, row.tag};
    return actions;
}

}  // namespace querykit
