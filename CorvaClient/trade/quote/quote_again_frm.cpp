/*
 * Takes a price and the quoting company for an existing inquiry and stores them as one offer. The
 * caller sets quotepriceGuid and quotetype before the dialog is shown. A company code, typed or
 * picked, fills in contact and phone through CodeChanged. BtnSubmitClick checks the entries, sends
 * the offer, and on success sets modalResult and closes; on failure the dialog stays open with its
 * entries.
 */
#include "CorvaClient/trade/quote/quote_again_frm.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/button_row.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/inquiries.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/text/value_text.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

}  // namespace

TQuoteAgainFrm::TQuoteAgainFrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("TQuoteAgainFrm"));
    setWindowTitle(QStringLiteral("报价"));
    FormCreate();
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout();
    edtprice = Edit(this, "edtprice");
    edtremark = Edit(this, "edtremark");
    top->addRow(QStringLiteral("报价："), edtprice);
    top->addRow(QStringLiteral("备注："), edtremark);
    layout->addLayout(top);
    auto* group = new QGroupBox(QStringLiteral("报价方资料"), this);
    auto* form = new QFormLayout(group);
    auto* codeRow = new QHBoxLayout();
    edtcode = Edit(group, "edtcode");
    btnpick = new QToolButton(group);
    btnpick->setObjectName(QStringLiteral("btnpick"));
    btnpick->setText(QStringLiteral("…"));
    codeRow->addWidget(edtcode, 1);
    codeRow->addWidget(btnpick);
    form->addRow(QStringLiteral("报价公司编码："), codeRow);
    edtlinkman = Edit(group, "edtlinkman");
    edtphone = Edit(group, "edtphone");
    form->addRow(QStringLiteral("报价联系人："), edtlinkman);
    form->addRow(QStringLiteral("报价联系电话："), edtphone);
    layout->addWidget(group);
    const auto buttons = AddButtonRow(layout, this, {{"BtnSubmit", QStringLiteral("保存")}, {"BtnClose", QStringLiteral("关闭")}});
    BtnSubmit = buttons[0];
    BtnClose = buttons[1];
    connect(BtnSubmit, &QPushButton::clicked, this, [this] { BtnSubmitClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(edtcode, &QLineEdit::textChanged, this, &TQuoteAgainFrm::CodeChanged);
    connect(btnpick, &QToolButton::clicked, this, [this] {
        // The picker has no parent, so the unique_ptr destroys it when the handler ends.
        // CustomType 2 is the same type that CodeChanged looks up.
        std::unique_ptr<QWidget> picker(modules::ModuleRegistry::Create(QStringLiteral("TChoseCustomerForm")));
        if (!picker) return;
        picker->setProperty("CustomType", 2);
        // An accepted picker may still hold no code; the present one is then kept. Setting a new
        // code fires textChanged, which fills in contact and phone.
        if (modules::RunModal(picker.get()) == QDialog::Accepted &&
            !picker->property("currentcode").toString().isEmpty())
            edtcode->setText(picker->property("currentcode").toString());
    });
}

void TQuoteAgainFrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    // A dialog can be shown again after being hidden. The flag limits the setup to the first time,
    // so a contact typed since is not overwritten.
    if (shown_) return;
    shown_ = true;
    FormShow();
    if (quotetype != 2) edtlinkman->setText(CurrentUserName);
    edtprice->setFocus();
}

// Runs on each change of the code, thus also on half-typed ones. A failed lookup is therefore
// written to the log and does not interrupt typing with a message.
void TQuoteAgainFrm::CodeChanged() {
    const QString code = edtcode->text().trimmed();
    if (code.isEmpty()) return;
    try {
        const TModelcustomer supplier = GetCustomerByCode(code, 2);
        edtlinkman->setText(supplier.LinkMan);
        edtphone->setText(supplier.Phone);
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
    }
}

bool TQuoteAgainFrm::BtnSubmitClick() {
    const QString price = edtprice->text().trimmed();
    // The first faulty field gets the focus and nothing is sent. The price must be a number, so
    // "2.5" passes and "abc" does not; phone and remark may stay empty.
    QLineEdit* failed = nullptr;
    if (price.isEmpty() || !IsFloatText(price.toStdString()))
        failed = edtprice;
    else if (edtcode->text().trimmed().isEmpty())
        failed = edtcode;
    else if (edtlinkman->text().trimmed().isEmpty())
        failed = edtlinkman;
    if (failed) {
        failed->setFocus();
        return false;
    }
    // Try hands back the outcome with its reason, which is reported here while the dialog remains
    // open for another attempt.
    const records::GuardedBatch::Outcome sent =
        records::GuardedBatch(records::OfferStatements(quotepriceGuid, edtcode->text().trimmed(), edtlinkman->text(),
                                                       edtphone->text(), price, edtremark->text(), CurrentUserName,
                                                       CurrentUserId))
            .Try(*this);
    if (!sent.stored) {
        modules::ReportFailure(this, sent.reason);
        return false;
    }
    modules::ShowMessage(this, QStringLiteral("保存报价成功!"), QStringLiteral("提示"), modules::MsgIcon::Information);
    // Set before close, so that the result is already there when the closing events run.
    modalResult = QDialog::Accepted;
    close();
    return true;
}

void TQuoteAgainFrm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}
