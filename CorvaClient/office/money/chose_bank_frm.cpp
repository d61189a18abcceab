/*
 * Fills a combo box with the accounts of the shared BankList, proposes the last choice and hands
 * the chosen BankGuid to the caller. The entries are built at each show, not in the constructor. A
 * caller has to look at modalResult first, because ChosenBank() reports the selected entry after a
 * cancel too.
 */
#include "CorvaClient/office/money/chose_bank_frm.h"

#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/modules/system_settings.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/window_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

Tchosebankfrm::Tchosebankfrm(QWidget* parent) : Tbaseform(parent) {
    setWindowFlags(Qt::Dialog);
    setObjectName(QStringLiteral("chosebankfrm"));
    setWindowTitle(QStringLiteral("选择往来银行"));
    FormCreate();
    auto* form = new QFormLayout(this);
    cbbuserbox = new QComboBox(this);
    cbbuserbox->setObjectName(QStringLiteral("cbbuserbox"));
    form->addRow(QStringLiteral("往来银行："), cbbuserbox);
    btnchose = NewNamed<QPushButton>("btnchose", QStringLiteral("选择"), this);
    btncancel = NewNamed<QPushButton>("btncancel", QStringLiteral("取消"), this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnchose);
    row->addWidget(btncancel);
    form->addRow(row);
    connect(btnchose, &QPushButton::clicked, this, &Tchosebankfrm::btnchoseClick);
    connect(btncancel, &QPushButton::clicked, this, &QWidget::close);
}

void Tchosebankfrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    cbbuserbox->clear();
    try {
        FormShow();
        // The list is shared and read only while empty; TEbankform clears it after a change, so
        // the next show reads it anew.
        if (BankList.IsEmpty()) Getbanklist();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // Added outside the try block, so entry 0 exists even after a failed read. ChosenBank() relies
    // on it standing first.
    cbbuserbox->addItem(QStringLiteral("未选择"), QString());
    for (int i = 0; i < BankList.Count(); ++i) {
        const TmodelBank& bank = BankList.Item(i);
        cbbuserbox->addItem(bank.Bankname + QLatin1Char('(') + bank.Accountname + QLatin1Char(')'), bank.BankGuid);
    }
    const int index = modules::SystemSettings().Number("bankindex");
    // The stored position may lie past the end of a list that has shrunk: with three accounts
    // there are four entries, so a stored 5 falls back to 0.
    cbbuserbox->setCurrentIndex(index >= 0 && index < cbbuserbox->count() ? index : 0);
}

QString Tchosebankfrm::ChosenBank() const {
    // Both entry 0 and -1, which means no selection, give an empty string.
    return cbbuserbox->currentIndex() > 0 ? cbbuserbox->currentData().toString() : QString();
}

void Tchosebankfrm::btnchoseClick() {
    const int index = cbbuserbox->currentIndex();
    modules::SystemSettings settings;
    settings.SetNumber("bankindex", index);
    try {
        settings.Save();
    } catch (const std::exception&) {
        // The choice counts for this audit; only the proposal of the next one is lost.
    }
    modalResult = QDialog::Accepted;
    close();
}
