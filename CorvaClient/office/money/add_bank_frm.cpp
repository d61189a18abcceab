/*
 * Shows one bank account for typing and holds back the save until the entries are usable and
 * confirmed. Fill puts an account into the boxes, btnSaveClick checks them, and Account reads them
 * back once modalResult is Accepted. The dialog writes nothing to the database itself; that is
 * left to its caller.
 */
#include "CorvaClient/office/money/add_bank_frm.h"

#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/modules/window_parts.h"

#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace money;
using namespace modules;

namespace {

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

}  // namespace

TAddbankfrm::TAddbankfrm(QWidget* parent) : Tbaseform(parent) {
    setWindowFlags(Qt::Dialog);
    setObjectName(QStringLiteral("Addbankfrm"));
    FormCreate();
    auto* form = new QFormLayout(this);
    edtbankname = Edit(this, "edtbankname");
    edtaccountname = Edit(this, "edtaccountname");
    edtpassport = Edit(this, "edtpassport");
    edtbalance = NewAmountEdit(this, "edtbalance");
    // The limit counts characters, with the point and a sign included: 12345678.90 just fits.
    edtbalance->setMaxLength(11);
    edtremark = Edit(this, "edtremark");
    form->addRow(QStringLiteral("开户行："), edtbankname);
    form->addRow(QStringLiteral("开户名："), edtaccountname);
    form->addRow(QStringLiteral("账号："), edtpassport);
    form->addRow(QStringLiteral("账户余额："), edtbalance);
    form->addRow(QStringLiteral("备注："), edtremark);
    form->addRow(SaveCancelRow(this, btnSave, btncancel, [this] { return btnSaveClick(); }));
    btnSave->setObjectName(QStringLiteral("btnSave"));
}

void TAddbankfrm::Fill(const BankAccount& a) {
    edtbankname->setText(a.bankName);
    edtaccountname->setText(a.accountName);
    edtpassport->setText(a.passport);
    edtbalance->setText(a.balance.Text());
    edtremark->setText(a.remark);
}

BankAccount TAddbankfrm::Account() const {
    // The values follow the member order of BankAccount. Four of them are plain strings, so
    // reordering that struct would mix them up without a compile error.
    return {edtbankname->text(), edtaccountname->text(), edtpassport->text(),
            Amount::Parse(edtbalance->text()).value_or(Amount()), edtremark->text()};
}

bool TAddbankfrm::btnSaveClick() {
    // The order of this list decides which empty box gets the focus first. Blanks count as empty,
    // and the remark is not listed because it may stay empty.
    for (QLineEdit* required : {edtaccountname, edtpassport, edtbankname, edtbalance})
        if (required->text().trimmed().isEmpty()) {
            required->setFocus();
            return false;
        }
    // Account uses the same Parse, so once this check has passed, its fallback to 0 cannot replace
    // what the user typed.
    if (!Amount::Parse(edtbalance->text())) {
        modules::ShowMessage(this, QStringLiteral("账户余额必须是数字"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        edtbalance->setFocus();
        return false;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定要保存吗？"), QStringLiteral("提示"), modules::MsgIcon::None,
                              modules::MsgButtons::OkCancel))
        return false;
    // Set only after the last question, so a refusal at an earlier step leaves modalResult as it
    // was.
    modalResult = QDialog::Accepted;
    return true;
}
