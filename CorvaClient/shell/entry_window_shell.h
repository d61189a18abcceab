#pragma once
// What an entry window of an area needs from the shell, in one place: the
// message boxes the users know (and tests answer), modal runs, windows by
// class name, the report library and the program's folder.
#include "client_config.h"
#include "documents/order_entry_form.h"
#include "module_registry.h"
#include "report_bridge.h"
#include "shell_dialogs.h"

namespace shell {

inline MsgIcon ShellIcon(TOrderEntryForm::Icon icon) {
    switch (icon) {
    case TOrderEntryForm::Icon::Information:
        return MsgIcon::Information;
    case TOrderEntryForm::Icon::Warning:
        return MsgIcon::Warning;
    case TOrderEntryForm::Icon::Error:
        return MsgIcon::Error;
    case TOrderEntryForm::Icon::Question:
        return MsgIcon::Question;
    case TOrderEntryForm::Icon::None:
        break;
    }
    return MsgIcon::None;
}

// An order entry window bound to the shell's services.
class ShellOrderEntryForm : public TOrderEntryForm {
public:
    using TOrderEntryForm::TOrderEntryForm;

protected:
    bool MessageBox(const QString& text, const QString& caption, Icon icon, bool okCancel) override {
        return shell::ShowMessage(this, text, caption, ShellIcon(icon), okCancel ? MsgButtons::OkCancel : MsgButtons::Ok);
    }
    void Preview(const QString& definitionPath, const QString& fields, const QString& dataPath) override {
        if (Reports().ReportPreview)
            Reports().ReportPreview(definitionPath, fields, dataPath);
    }
    QWidget* CreateWindow(const QString& className) override { return ModuleRegistry::Create(className); }
    int RunModal(QWidget* window) override { return shell::RunModal(window); }
    QString ProgramFolder() const override { return shell::ProgramFolder(); }
};

}  // namespace shell
