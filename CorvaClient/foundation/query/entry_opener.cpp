/*
 * Makes a window by class name, runs it modally and destroys it on return. An entry window is
 * prepared through properties and a method found by name, so no window class is needed here at
 * compile time.
 */
#include "CorvaClient/foundation/query/entry_opener.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QDialog>
#include <QMetaObject>
#include <QWidget>

#include <memory>

namespace querykit {

int OpenEntry(const QString& windowClass, TOperType mode, const QString& guid,
              const std::function<void(QWidget& entry)>& fill) {
    std::unique_ptr<QWidget> entry(modules::ModuleRegistry::Create(windowClass));
    if (!entry) return QDialog::Rejected;
    // The mode is set before the clearing, the document key and `fill`, so these steps can already
    // rely on it.
    entry->setProperty("opertype", int(mode));
    // The inquiry windows start empty without being told.
    if (entry->metaObject()->indexOfMethod("ClearAllData()") >= 0)
        QMetaObject::invokeMethod(entry.get(), "ClearAllData");
    if (!guid.isEmpty()) entry->setProperty("lastguid", guid);
    // Filling comes last, so that the clearing above cannot wipe the opener's values.
    if (fill) fill(*entry);
    const int shown = modules::RunModal(entry.get());
    // Read while the window still exists. A valid `modalResult` wins over what RunModal returned.
    const QVariant saved = entry->property("modalResult");
    return saved.isValid() ? saved.toInt() : shown;
}

void OpenWindow(const QString& windowClass) {
    std::unique_ptr<QWidget> window(modules::ModuleRegistry::Create(windowClass));
    if (window) modules::RunModal(window.get());
}

}  // namespace querykit
