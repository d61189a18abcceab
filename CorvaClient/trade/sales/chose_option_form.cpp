/*
 * Offers a set of radio buttons and hands back the index of the chosen one. The caller fills it
 * with AddOption, shows it, and reads choseitem after it was accepted; ClearOptions empties it for
 * another set.
 */
#include "CorvaClient/trade/sales/chose_option_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TChoseOptionForm::TChoseOptionForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ChoseOptionForm"));
    setWindowTitle(QStringLiteral("请选择"));
    rggroup = new QGroupBox(this);
    rggroup->setObjectName(QStringLiteral("rggroup"));
    options_ = new QVBoxLayout(rggroup);
    buttons_ = new QButtonGroup(this);
    btnsubmit = new QPushButton(QStringLiteral("确定"), this);
    btnsubmit->setObjectName(QStringLiteral("btnsubmit"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rggroup);
    layout->addWidget(btnsubmit, 0, Qt::AlignRight);
    connect(btnsubmit, &QPushButton::clicked, this, &TChoseOptionForm::btnsubmitClick);
}

void TChoseOptionForm::ClearOptions() {
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb
    // this loop.
    for (QAbstractButton* b : buttons_->buttons()) {
        buttons_->removeButton(b);
        delete b;
    }
}

void TChoseOptionForm::AddOption(const QString& text) {
    auto* radio = new QRadioButton(text, rggroup);
    // The id is the number of buttons so far, so ids run 0, 1, 2 in the order of adding.
    radio->setObjectName(QStringLiteral("option%1").arg(buttons_->buttons().size()));
    buttons_->addButton(radio, buttons_->buttons().size());
    options_->addWidget(radio);
}

void TChoseOptionForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Keeps a choice made earlier and otherwise ticks the first option.
    if (!buttons_->buttons().isEmpty() && !buttons_->checkedButton()) buttons_->button(0)->setChecked(true);
}

void TChoseOptionForm::btnsubmitClick() {
    choseitem = buttons_->checkedId();
    accept();
}
