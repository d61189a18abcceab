/*
 * Creates the picker through the registry, passes it the wanted kind as a property, runs it
 * modally and reads the chosen code back from another property, so the window's own type isn't
 * needed.
 */
#include "CorvaClient/foundation/modules/company_picker.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QDialog>
#include <QWidget>

#include <memory>

namespace modules {

std::optional<QString> PickCompanyCode(int customType) {
    std::unique_ptr<QWidget> picker(ModuleRegistry::Create(QStringLiteral("TChoseCustomerForm")));
    if (!picker) return std::nullopt;
    picker->setProperty("CustomType", customType);
    // Leaving without a choice gives an engaged optional holding an empty string, distinct from
    // nullopt.
    if (RunModal(picker.get()) != QDialog::Accepted) return QString();
    return picker->property("currentcode").toString();
}

}  // namespace modules
