#include "CorvaClient/foundation/modules/module_registry.h"

#include <QHash>

namespace shell {
namespace {

QHash<QString, WindowFactory>& Factories() {
    static QHash<QString, WindowFactory> factories;
    return factories;
}

}  // namespace

void ModuleRegistry::Register(const QString& className, WindowFactory factory) {
    Factories().insert(className, std::move(factory));
}

void ModuleRegistry::Unregister(const QString& className) {
    Factories().remove(className);
}

bool ModuleRegistry::IsRegistered(const QString& className) {
    return Factories().contains(className);
}

QWidget* ModuleRegistry::Create(const QString& className, QWidget* owner) {
    auto it = Factories().constFind(className);
    return it == Factories().constEnd() ? nullptr : (*it)(owner);
}

}  // namespace shell
