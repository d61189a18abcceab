/*
 * Keeps one table for the whole program, from a window's class name to the function that describes
 * it. Static registrations fill it, and lookups run the stored function.
 */
#include "CorvaClient/foundation/modules/window_catalog.h"

#include <QHash>

namespace modules {
namespace {

// A static inside a function is built on first use, so registrations from static objects elsewhere
// find the table ready in whatever order they run.
QHash<QString, std::function<WindowDescription()>>& Describers() {
    static QHash<QString, std::function<WindowDescription()>> describers;
    return describers;
}

}  // namespace

QStringList WindowDescription::HiddenColumnKeys() const {
    QStringList keys;
    for (const CatalogGrid& grid : grids)
        for (const CatalogColumn& column : grid.columns) {
            // "SampleQryForm" and "OrderCode" give "sampleqryformordercode"; a field that stands
            // in two grids gives its key once.
            const QString key = (objectName + column.field).toLower();
            if (!keys.contains(key)) keys << key;
        }
    return keys;
}

void WindowCatalog::Register(const QString& className, std::function<WindowDescription()> describe) {
    Describers().insert(className, std::move(describe));
}

std::optional<WindowDescription> WindowCatalog::Describe(const QString& className) {
    auto it = Describers().constFind(className);
    if (it == Describers().constEnd()) return std::nullopt;
    // The function runs again on each call; nothing is cached.
    return (*it)();
}

QStringList WindowCatalog::Classes() {
    QStringList classes = Describers().keys();
    classes.sort();
    return classes;
}

}  // namespace modules
