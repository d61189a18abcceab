/*
 * Asks for one department name, for adding as well as renaming. A caller may fill CxEdtname first,
 * runs the dialog, and takes the name from the box only when modalResult is Accepted. Enter in the
 * box and the save button share one check.
 */
#include "CorvaClient/office/accounts/depart_edit_frm.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/module_registry.h"

#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

TDepartEditFrm::TDepartEditFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("DepartEditFrm"));
    setWindowTitle(QStringLiteral("编辑"));
    setWindowFlags(Qt::Dialog);
    FormCreate();
    auto* grid = new QGridLayout(this);
    TInputLayout inputs(this, grid);
    inputs.Add({controls::Edit("CxEdtname", QStringLiteral("名称：")).Into(&CxEdtname), controls::Break(),
                controls::Button("btnSave", QStringLiteral("保存")).Into(&btnSave),
                controls::Button("btnCancel", QStringLiteral("取消")).Into(&btnCancel)});
    // The limit of 50 characters holds for text put in with setText too, not just for typing.
    CxEdtname->setMaxLength(50);
    connect(CxEdtname, &QLineEdit::returnPressed, this, &TDepartEditFrm::btnSaveClick);
    connect(btnSave, &QPushButton::clicked, this, &TDepartEditFrm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        modalResult = QDialog::Rejected;
        close();
    });
}

bool TDepartEditFrm::btnSaveClick() {
    // trimmed() serves the test alone: three spaces are refused, while spaces around a real name
    // stay in the box for the caller to read.
    if (CxEdtname->text().trimmed().isEmpty()) return false;
    modalResult = QDialog::Accepted;
    close();
    return true;
}

static modules::ModuleRegistration registration(QStringLiteral("TDepartEditFrm"),
                                                [](QWidget* owner) { return new TDepartEditFrm(owner); });
