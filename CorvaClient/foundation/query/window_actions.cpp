/*
 * Creates a window's QActions and later switches off those whose target class the module registry
 * lacks, read from the windowClass property that MakeActions sets.
 */
#include "CorvaClient/foundation/query/window_actions.h"

namespace querykit {

QAction* NewAction(QObject* owner, const char* name, const QString& caption, int tag) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setProperty(kRightTagProperty, tag);
    return action;
}

void DisableUnlinkedWindows(const QHash<QString, QAction*>& actions) {
    for (QAction* action : actions) {
        const QString windowClass = action->property("windowClass").toString();
        // Only ever disables, so an action the rights have switched off stays off.
        if (!windowClass.isEmpty() && !modules::ModuleRegistry::IsRegistered(windowClass)) action->setEnabled(false);
    }
}

}  // namespace querykit
