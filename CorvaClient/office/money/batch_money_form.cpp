/*
 * Asks for one total amount and a description, and accepts them once the amount box is not blank.
 * The save button runs btnsaveClick. After modalResult is Accepted the caller reads both boxes,
 * since the dialog itself posts nothing.
 */
#include "CorvaClient/office/money/batch_money_form.h"

#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/modules/window_parts.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace modules;

TBatchMoneyForm::TBatchMoneyForm(QWidget* parent) : Tbaseform(parent) {
    setWindowFlags(Qt::Dialog);
    setObjectName(QStringLiteral("BatchMoneyForm"));
    FormCreate();
    auto* form = new QFormLayout(this);
    edtTotalCount = NewAmountEdit(this, "edtTotalCount");
    mmoDescription = NewMemo(this, "mmoDescription", 200);
    form->addRow(QStringLiteral("总金额："), edtTotalCount);
    form->addRow(QStringLiteral("描述摘要："), mmoDescription);
    form->addRow(SaveCancelRow(this, btnsave, btncancel, [this] { return btnsaveClick(); }));
}

bool TBatchMoneyForm::btnsaveClick() {
    // Blanks alone count as empty. Only the presence of a text is tested here, so the reader of
    // the box has to turn it into an amount.
    if (edtTotalCount->text().trimmed().isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("金额必须填写"), QStringLiteral("警告"), modules::MsgIcon::None);
        return false;
    }
    modalResult = QDialog::Accepted;
    return true;
}
