/*
 * Asks for the reason of a refusal and closes with Accepted once there is one. The text stays in
 * Remark, where the caller reads it after the dialog ends; cancelling goes straight to reject.
 */
#include "CorvaClient/trade/sales/eject_form.h"

#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tejectform::Tejectform(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ejectform"));
    setWindowTitle(QStringLiteral("拒绝审核"));
    Remark = new QPlainTextEdit(this);
    Remark->setObjectName(QStringLiteral("Remark"));
    btnupload = new QPushButton(QStringLiteral("确定"), this);
    btnupload->setObjectName(QStringLiteral("btnupload"));
    btncancel = new QPushButton(QStringLiteral("取消"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnupload);
    buttons->addWidget(btncancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("原因："), this));
    layout->addWidget(Remark, 1);
    layout->addLayout(buttons);
    connect(btnupload, &QPushButton::clicked, this, &Tejectform::btnuploadClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tejectform::btnuploadClick() {
    // Blanks and line breaks alone count as no reason. The trimming serves this test only; Remark
    // keeps the text as typed.
    if (Remark->toPlainText().trimmed().isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("请输入拒绝审核的原因"), QStringLiteral("提醒"),
                             modules::MsgIcon::None);
        // Leaves the dialog open, so the user can type the reason and confirm again.
        return;
    }
    accept();
}
