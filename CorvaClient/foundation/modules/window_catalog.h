#pragma once
// What each module window offers to the rights: its actions and the columns
// of its grids, described by the window's class at registration, beside the
// module registry. The rights dialog lists them for windows that are not
// open, without making one.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace modules {

struct CatalogAction {
    QString name;
    QString caption;
    int tag = 0;  // > 0: governed by a right of the same name
};

struct CatalogColumn {
    QString field;
    QString title;
    int tag = 0;  // > 0: shown only with the data right of `right`
    QString right;
};

struct CatalogGrid {
    QString name;  // the grid's object name
    QList<CatalogColumn> columns;
};

struct WindowDescription {
    QString objectName;  // the window's component name, as hidden-column keys begin
    QString caption;
    QList<CatalogAction> actions;
    QList<CatalogGrid> grids;

    // The keys of the user's departments' hidden columns for this window:
    // the lower-cased object name followed by the field.
    QStringList HiddenColumnKeys() const;
};

class WindowCatalog {
public:
    // `describe` runs when the description is first asked for.
    static void Register(const QString& className, std::function<WindowDescription()> describe);
    static std::optional<WindowDescription> Describe(const QString& className);
    static QStringList Classes();
};

// A window's own file describes its class with a static object of this
// type, beside its module registration.
struct CatalogRegistration {
    CatalogRegistration(const QString& className, std::function<WindowDescription()> describe) {
        WindowCatalog::Register(className, std::move(describe));
    }
};

}  // namespace modules
