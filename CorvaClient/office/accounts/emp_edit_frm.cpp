/*
 * Collects the data of one account and holds the dialog open until the input passes the check. The
 * caller sets isedit before the modal run, since it decides which check applies, and may fill the
 * boxes beforehand. After the run it reads modalResult and, when accepted, the boxes themselves.
 */
#include "CorvaClient/office/accounts/emp_edit_frm.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/accounts/account_sql.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEmpEditFrm::TEmpEditFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("EmpEditFrm"));
    setWindowTitle(QStringLiteral("帐号信息编辑"));
    setWindowFlags(Qt::Dialog);
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("帐号基本资料"), this);
    auto* grid = new QGridLayout(group);
    TInputLayout inputs(group, grid, 1);
    inputs.Add({controls::Edit("edtusername", QStringLiteral("账号：")).Into(&edtusername),
                controls::Edit("edtrealname", QStringLiteral("姓名：")).Into(&edtrealname),
                controls::Password("edtpassword", QStringLiteral("密码：")).Into(&edtpassword),
                controls::Password("edtconfirmpassword", QStringLiteral("确认密码：")).Into(&edtconfirmpassword),
                controls::Edit("edttel", QStringLiteral("电话：")).Into(&edttel),
                controls::Check("chkadmin", QStringLiteral("管理员")).Into(&chkadmin)});
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = NewNamed<QPushButton>("btnSave", QStringLiteral("保存"), this);
    btnCancel = NewNamed<QPushButton>("btnCancel", QStringLiteral("取消"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Enter moves on from input to input; in the telephone it saves.
    const QList<QLineEdit*> order = {edtusername, edtrealname, edtpassword, edtconfirmpassword};
    for (int i = 0; i < order.size(); ++i) {
        // The last box in the list has no successor there, so it leads to the telephone: i = 0
        // goes to edtrealname, i = 3 to edttel.
        QLineEdit* next = i + 1 < order.size() ? order[i + 1] : edttel;
        // With next as the context object, the connection ends when that box is destroyed.
        connect(order[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    // Enter in the last box goes through the same check as the save button.
    connect(edttel, &QLineEdit::returnPressed, this, &TEmpEditFrm::btnSaveClick);
    connect(btnSave, &QPushButton::clicked, this, &TEmpEditFrm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        modalResult = QDialog::Rejected;
        close();
    });
}

bool TEmpEditFrm::btnSaveClick() {
    // An empty text means the input is acceptable. The first argument is true for a new account,
    // which lets the check tell it from a change.
    const QString problem =
        accounts::AccountInputProblem(isedit == 0, edtusername->text(), edtpassword->text(), edtconfirmpassword->text());
    // The message comes before the focus change, so the cursor waits in the box to mend: the
    // account name when it is blank, otherwise the password.
    if (!problem.isEmpty()) {
        modules::ShowMessage(this, problem, QStringLiteral("提示"), modules::MsgIcon::Information);
        (edtusername->text().trimmed().isEmpty() ? edtusername : edtpassword)->setFocus();
        return false;
    }
    // Set before close(), because the caller judges the run by this value; the boxes keep their
    // text for it to read.
    modalResult = QDialog::Accepted;
    close();
    return true;
}

static modules::ModuleRegistration registration(QStringLiteral("TEmpEditFrm"),
                                                [](QWidget* owner) { return new TEmpEditFrm(owner); });
