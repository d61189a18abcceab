#pragma once
// The two things an order entry window still takes from the shell: the
// report library's binding and the program's folder.
#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/shell/client_config.h"
#include "CorvaClient/shell/report_bridge.h"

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
