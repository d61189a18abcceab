#pragma once
// Which module window class each ribbon action opens. A window registers a
// factory under its class name when its code is linked into the client; an
// action whose class has no factory stays visible but disabled, so nothing
// pretends to open.
//
// What an action sets before showing goes through Qt's meta-object system:
// properties (`opertype`, `MoneyType`, ...) and invokable methods
// (`ClearAllData`, ...) of the window's class.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;

namespace modules {

using WindowFactory = std::function<QWidget*(QWidget* owner)>;

class ModuleRegistry {
public:
    static void Register(const QString& className, WindowFactory factory);
    // The factory taken out (empty when there was none), to be put back.
    static WindowFactory Unregister(const QString& className);
    static bool IsRegistered(const QString& className);
    // Every registered class, sorted.
    static QStringList Classes();
    // nullptr when the class is not registered.
    static QWidget* Create(const QString& className, QWidget* owner = nullptr);
};

// One step before a window is shown: a property set, or a method invoked
// when the value is invalid (`opertype` := OTAdd, then `ClearAllData`).
struct SetupStep {
    const char* name;
    QVariant value;
};
// Every opener sets up a window this way, the ribbon and other windows alike.
void ApplySetup(QWidget* window, const std::vector<SetupStep>& steps);

// A window's own file registers its class with a static object of this
// type, so that linking the window is all it takes to enable its action:
//   static modules::ModuleRegistration reg("TStockQryForm", [](QWidget* o) { return new TStockQryForm(o); });
struct ModuleRegistration {
    ModuleRegistration(const QString& className, WindowFactory factory) {
        ModuleRegistry::Register(className, std::move(factory));
    }
};

}  // namespace modules
