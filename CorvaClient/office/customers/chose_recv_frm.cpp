/*
 * Asks which operator account a transfer goes to and has the choice confirmed. The caller passes
 * the account names in, runs the window modally, then reads modalResult and, on Accepted,
 * ChosenName. No query or update happens here.
 */
#include "CorvaClient/office/customers/chose_recv_frm.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

Tchoserecvfrm::Tchoserecvfrm(const QStringList& userNames, QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("choserecvfrm"));
    setWindowTitle(QStringLiteral("选择用户"));
    setWindowFlags(Qt::Dialog);
    FormCreate();
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("需要调拨给哪一位操作员，请选择她的用户名"), this), 0, 0, 1, 2);
    auto* inputs = new QGridLayout;
    grid->addLayout(inputs, 1, 0, 1, 2);
    TInputLayout layout(this, inputs);
    layout.Add({controls::Choice("EdtSeller", userNames).Into(&EdtSeller), controls::Break(),
                controls::Button("btnok", QStringLiteral("确定")).Into(&btnok),
                controls::Button("btnclose", QStringLiteral("关闭 &C")).Into(&btnclose)});
    connect(btnok, &QPushButton::clicked, this, &Tchoserecvfrm::btnokClick);
    // Rejected is 0, the value modalResult starts with, so closing by the window frame reads the
    // same to the caller.
    connect(btnclose, &QPushButton::clicked, this, [this] {
        modalResult = QDialog::Rejected;
        close();
    });
}

QString Tchoserecvfrm::ChosenName() const {
    return EdtSeller->currentText();
}

void Tchoserecvfrm::btnokClick() {
    // Without a selected name the index is -1 and OK does nothing.
    if (EdtSeller->currentIndex() < 0) return;
    // Cancelling the question leaves the dialog open for another choice.
    if (!modules::ShowMessage(this, QStringLiteral("确实要分配给该用户吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    modalResult = QDialog::Accepted;
    close();
}
