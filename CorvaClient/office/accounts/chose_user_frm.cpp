/*
 * Offers the accounts in a drop-down that is filled while the dialog is built. Each entry shows
 * the user name and carries the user id as its item data, so the two Chosen methods simply read
 * the current entry. The buttons put the outcome in modalResult before closing, and the caller
 * reads it with the chosen entry after the modal run.
 */
#include "CorvaClient/office/accounts/chose_user_frm.h"

#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/office/accounts/depart_sql.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

TChoseUserFrm::TChoseUserFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("ChoseUserFrm"));
    setWindowTitle(QStringLiteral("选择用户"));
    setWindowFlags(Qt::Dialog);
    FormCreate();
    auto* grid = new QGridLayout(this);
    TInputLayout inputs(this, grid);
    inputs.Add({controls::Choice("cbbuserbox", {}, 0, QStringLiteral("用户：")).Into(&cbbuserbox), controls::Break(),
                controls::Button("btnChoose", QStringLiteral("选择")).Into(&btnChoose),
                controls::Button("btnCancel", QStringLiteral("取消")).Into(&btnCancel)});
    connect(btnChoose, &QPushButton::clicked, this, [this] {
        // An empty box has index -1; the click is then ignored and the dialog stays open.
        if (cbbuserbox->currentIndex() < 0) return;
        modalResult = QDialog::Accepted;
        close();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        modalResult = QDialog::Rejected;
        close();
    });
    // Comes after inputs.Add, which sets cbbuserbox; before that the pointer has no value.
    LoadUsers();
}

void TChoseUserFrm::LoadUsers() {
    cbbuserbox->clear();
    TClientDataSet ds;
    try {
        QuerySql(accounts::AccountChooserSql(), &ds);
    } catch (const std::exception&) {
        // A failed query leaves the box already cleared, so there is nothing to choose.
        return;
    }
    for (ds.First(); !ds.Eof(); ds.Next())
        cbbuserbox->addItem(models::TextOf(ds, "username"), models::IntOf(ds, "userid"));
    cbbuserbox->setCurrentIndex(cbbuserbox->count() > 0 ? 0 : -1);
}

int TChoseUserFrm::ChosenUserId() const {
    // Without a current entry currentData() is an invalid QVariant, which toInt() reads as 0.
    return cbbuserbox->currentData().toInt();
}

QString TChoseUserFrm::ChosenUserName() const {
    return cbbuserbox->currentText();
}

static modules::ModuleRegistration registration(QStringLiteral("TChoseUserFrm"),
                                                [](QWidget* owner) { return new TChoseUserFrm(owner); });
