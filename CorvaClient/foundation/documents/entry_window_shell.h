#pragma once
// The two things an order entry window takes from the running client: the
// report library's binding and the program's folder.
#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/modules/program_folder.h"
#include "CorvaClient/foundation/modules/report_bridge.h"

namespace shell {

class ShellOrderEntryForm : public TOrderEntryForm {
public:
    using TOrderEntryForm::TOrderEntryForm;

protected:
    void Preview(const QString& definitionPath, const QString& fields, const QString& dataPath) override {
        shell::ReportPreview(definitionPath, fields, dataPath);
    }
    QString ProgramFolder() const override { return shell::ProgramFolder(); }
};

}  // namespace shell
