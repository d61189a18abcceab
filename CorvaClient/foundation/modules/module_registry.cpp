/*
 * Keeps a process-wide table from class name to factory, creates windows from it and prepares them
 * by name through Qt's meta-object system.
 */
#include "CorvaClient/foundation/modules/module_registry.h"

#include <QHash>
#include <QWidget>

namespace modules {
namespace {

// Built on first call, because registrations run from static objects in other source files, whose
// order of initialisation C++ leaves open.
QHash<QString, WindowFactory>& Factories() {
    static QHash<QString, WindowFactory> factories;
    return factories;
}

}  // namespace

void ModuleRegistry::Register(const QString& className, WindowFactory factory) {
    // A second registration under the same name replaces the first.
    Factories().insert(className, std::move(factory));
}

WindowFactory ModuleRegistry::Unregister(const QString& className) {
    return Factories().take(className);
}

bool ModuleRegistry::IsRegistered(const QString& className) {
    return Factories().contains(className);
}

QStringList ModuleRegistry::Classes() {
    QStringList classes = Factories().keys();
    classes.sort();
    return classes;
}

void ApplySetup(QWidget* window, const std::vector<SetupStep>& steps) {
    // Steps run in list order, so a method sees the properties set before it.
    for (const SetupStep& step : steps) {
        if (step.value.isValid())
            window->setProperty(step.name, step.value);
        else
            QMetaObject::invokeMethod(window, step.name);
    }
}

QWidget* ModuleRegistry::Create(const QString& className, QWidget* owner) {
    auto it = Factories().constFind(className);
    return it == Factories().constEnd() ? nullptr : (*it)(owner);
}

}  // namespace modules
