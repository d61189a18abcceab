/*
 * A small dialog that edits four texts: price, quantity and two amounts. The caller sets them
 * through the setters or the properties before showing it and reads them back after Accepted;
 * nothing is saved here. Typing a price or quantity recomputes both amounts, which can still be
 * overwritten by hand afterwards.
 */
#include "CorvaClient/trade/sales/money_change_frm.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "remotedata/text/value_text.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TMoneyChangeFrm::TMoneyChangeFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MoneyChangeFrm"));
    setWindowTitle(QStringLiteral("金额调整"));
    auto* grid = new QGridLayout;
    TInputLayout inputs(this, grid, 1);
    // Into stores each created edit in its member, so the loop over the four edits and the
    // connects have to come after this call.
    inputs.Add({controls::Edit("edtprice", "单价：").Into(&edtprice),
                controls::Edit("edtquantity", "数量：").Into(&edtquantity),
                controls::Edit("edtmoney", "不含税金额：").Into(&edtmoney),
                controls::Edit("edttaxmoney", "含税金额：").Into(&edttaxmoney)});
    // Signed numbers only, as the edits of the form take them.
    for (QLineEdit* e : {edtprice, edtquantity, edtmoney, edttaxmoney})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), e));
    BtnSubmit = NewNamed<QPushButton>("BtnSubmit", QStringLiteral("保存"), this);
    BtnClose = NewNamed<QPushButton>("BtnClose", QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSubmit);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // textEdited fires for typing but not for setText. With textChanged, a caller setting the
    // price would overwrite the amounts it had set before.
    connect(edtprice, &QLineEdit::textEdited, this, &TMoneyChangeFrm::edtpriceChange);
    connect(edtquantity, &QLineEdit::textEdited, this, &TMoneyChangeFrm::edtpriceChange);
    connect(BtnSubmit, &QPushButton::clicked, this, &TMoneyChangeFrm::BtnSubmitClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TMoneyChangeFrm::Price() const {
    return edtprice->text();
}
QString TMoneyChangeFrm::Quantity() const {
    return edtquantity->text();
}
QString TMoneyChangeFrm::Money() const {
    return edtmoney->text();
}
QString TMoneyChangeFrm::TaxMoney() const {
    return edttaxmoney->text();
}
void TMoneyChangeFrm::SetPrice(const QString& text) {
    edtprice->setText(text);
}
void TMoneyChangeFrm::SetQuantity(const QString& text) {
    edtquantity->setText(text);
}
void TMoneyChangeFrm::SetMoney(const QString& text) {
    edtmoney->setText(text);
}
void TMoneyChangeFrm::SetTaxMoney(const QString& text) {
    edttaxmoney->setText(text);
}

// An empty edit or one not yet a number counts as 0. A price of 2.5 and a quantity of 4 put 10
// into both amounts.
void TMoneyChangeFrm::edtpriceChange() {
    const double amount =
        StrToFloatOrZero(edtprice->text().toStdString()) * StrToFloatOrZero(edtquantity->text().toStdString());
    edtmoney->setText(baseform::SqlN(amount));
    // Copies the text just written, so the two amounts cannot differ in their rounding.
    edttaxmoney->setText(edtmoney->text());
}

void TMoneyChangeFrm::BtnSubmitClick() {
    // Without the confirmation the dialog stays open with its texts unchanged.
    if (modules::ShowMessage(this, QStringLiteral("确定要保存吗？"), QStringLiteral("提示"), modules::MsgIcon::Question,
                             modules::MsgButtons::OkCancel))
        accept();
}

// Makes the dialog available under its class name, so a list can open it without including its
// header.
static modules::ModuleRegistration registration(QStringLiteral("TMoneyChangeFrm"),
                                                [](QWidget* owner) { return new TMoneyChangeFrm(owner); });
