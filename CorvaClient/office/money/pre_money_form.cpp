/*
 * Builds one dialog for receipts and for payments and saves it as a ledger entry, which may settle
 * a receivable or payable. Openers set ModiType, NeedGUID, DetailID, TotalCount and mycaption as
 * properties; showEvent applies the caption and locks the order number, so those must be set
 * before the dialog is shown. A save checks the fields first, then resolves the order with
 * OrderGuid, then compares the amount with what is due in WithinWhatIsDue, and last sends the
 * entry and a log line in one batch.
 */
#include "CorvaClient/office/money/pre_money_form.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/money/ledger_sql.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace money;
using namespace modules;

namespace {

// What differs between the two dialogs on screen and in their lookups. The texts are UTF-8 and go
// through fromUtf8 before use; orderLookup ends in "=" and needs the quoted order number appended.
struct PreMoneyTerms {
    const char* caption;
    const char* code;
    const char* name;
    const char* order;
    const char* amount;
    int customerType;
    const char* missingCompany;
    const char* orderLookup;
    const char* orderMissing;
    const char* needMissing;
    const char* amountWord;  // "收款金额"
};

// Any moneyType but Receivable gets the payment words. These are the dialog's own terms; the
// category number and direction of the ledger row come from TermsOf.
const PreMoneyTerms& Terms(int moneyType) {
    static const PreMoneyTerms receipt{"销售预收款",     "客户编码：",
                                       "客户名称：",     "销售单号：",
                                       "收款金额：",     1,
                                       "客户必须输入",   "select SalesOrderGUID from SalesOrder where Ordercode=",
                                       "销售单号不存在", "应收款记录不存在",
                                       "收款金额"};
    static const PreMoneyTerms payment{"采购预付款",     "供应商编码：",
                                       "供应商名称：",   "入库单号：",
                                       "付款金额：",     2,
                                       "供应商必须输入", "select InstockGuid from InstockOrder where Ordercode=",
                                       "入库单号不存在", "应付款记录不存在",
                                       "付款金额"};
    return moneyType == Receivable ? receipt : payment;
}

QString U(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TPreMoneyForm::TPreMoneyForm(int moneyType, QWidget* parent) : Tbaseform(parent), moneyType_(moneyType) {
    const PreMoneyTerms& t = Terms(moneyType);
    setWindowFlags(Qt::Dialog);
    // A default from the terms. An opener may replace it through the property, and showEvent then
    // puts the new text in the title.
    mycaption = U(t.caption);
    setWindowTitle(mycaption);
    FormCreate();
    auto* form = new QFormLayout(this);
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    EdtCodeButton = new QToolButton(this);
    EdtCodeButton->setObjectName(QStringLiteral("EdtCodeButton"));
    EdtCodeButton->setText(QStringLiteral("..."));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(EdtCode, 1);
    codeRow->addWidget(EdtCodeButton);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setReadOnly(true);
    edtordernum = new QLineEdit(this);
    edtordernum->setObjectName(QStringLiteral("edtordernum"));
    edtTotalCount = NewAmountEdit(this, "edtTotalCount");
    mmoDescription = NewMemo(this, "mmoDescription", 200);
    // The star marks the fields btnsaveClick insists on; the order number and the description may
    // stay empty.
    form->addRow(U(t.code) + QStringLiteral("*"), codeRow);
    form->addRow(U(t.name) + QStringLiteral("*"), edtName);
    form->addRow(U(t.order), edtordernum);
    form->addRow(U(t.amount) + QStringLiteral("*"), edtTotalCount);
    form->addRow(QStringLiteral("描述摘要："), mmoDescription);
    form->addRow(SaveCancelRow(this, btnsave, btncancel, [this] { return btnsaveClick(); }));
    connect(EdtCode, &QLineEdit::textChanged, this, &TPreMoneyForm::EdtCodeChange);
    connect(EdtCodeButton, &QToolButton::clicked, this, &TPreMoneyForm::PickCompany);
}

TPreRecvForm::TPreRecvForm(QWidget* parent) : TPreMoneyForm(Receivable, parent) {
    setObjectName(QStringLiteral("PreRecvForm"));
}

TPrePayForm::TPrePayForm(QWidget* parent) : TPreMoneyForm(Payable, parent) {
    setObjectName(QStringLiteral("PrePayForm"));
}

void TPreMoneyForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    try {
        FormShow();
    } catch (const std::exception&) {
        // The dialog works with its own captions when the lists cannot be read.
    }
    if (!mycaption.trimmed().isEmpty()) setWindowTitle(mycaption);
    // When a receivable or payable is settled its order number is fixed, because the save stores
    // that number in the ledger row and looks the order up by it.
    edtordernum->setReadOnly(!NeedGUID.isEmpty());
}

void TPreMoneyForm::EdtCodeChange() {
    const QString code = EdtCode->text().trimmed();
    // This runs at every keystroke, so codes of one or two characters ask nothing of the server:
    // "AB" is skipped, "ABC" is looked up. A code already resolved is skipped too.
    if (code == lastcode || code.size() <= 2) return;
    TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
    qry->Close();
    // The type keeps a receipt to customers (1) and a payment to suppliers (2). arg() is applied
    // before the code is appended, so a percent sign in the code is not taken for a placeholder.
    QuerySql(QStringLiteral("select CompanyName from Customer where CustomerType=%1 and Companycode=")
                     .arg(Terms(moneyType_).customerType) +
                 baseform::SqlT(code),
             qry);
    if (qry->Active() && !qry->IsEmpty()) {
        qry->First();
        edtName->setText(QString::fromStdString(qry->Fields(0).AsString()));
        lastcode = code;
    }
    qry->Close();
}

void TPreMoneyForm::PickCompany() {
    // The partner of an existing row or of a receivable or payable being settled is not chosen
    // anew, so the button does nothing then.
    if (ModiType == 1 || !NeedGUID.isEmpty()) return;
    std::unique_ptr<QWidget> picker(modules::ModuleRegistry::Create(QStringLiteral("TChoseCustomerForm")));
    if (!picker) return;
    picker->setProperty("CustomType", Terms(moneyType_).customerType);
    if (modules::RunModal(picker.get()) == QDialog::Accepted && !picker->property("currentcode").toString().isEmpty())
        EdtCode->setText(picker->property("currentcode").toString());
}

// The caption also picks the icon: 错误 shows the error icon, any other caption the information
// icon. Without a focus widget the focus is left where it was.
bool TPreMoneyForm::Refuse(const QString& text, const QString& caption, QWidget* focus) {
    modules::ShowMessage(this, text, caption,
                         caption == QStringLiteral("错误") ? modules::MsgIcon::Error : modules::MsgIcon::Information);
    if (focus) focus->setFocus();
    return false;
}

std::optional<QString> TPreMoneyForm::OrderGuid() {
    const QString number = edtordernum->text().trimmed();
    // An empty string inside the optional means "go on without an order", unlike nullopt, which
    // stops the save.
    if (number.isEmpty()) return QString();
    const QString guid =
        QueryOneField(QString::fromUtf8(Terms(moneyType_).orderLookup) + baseform::SqlT(edtordernum->text()));
    if (!guid.isEmpty()) return guid;
    // A receivable of a return carries the return's number, which names no
    // order: it is settled all the same.
    if (!NeedGUID.isEmpty()) return QString();
    Refuse(U(Terms(moneyType_).orderMissing), QStringLiteral("错误"));
    return std::nullopt;
}

// Reads the due and settled amounts anew at each save, since they may have changed while the
// dialog was open. A row that is gone refuses the save.
bool TPreMoneyForm::WithinWhatIsDue(const Amount& amount) {
    const PreMoneyTerms& t = Terms(moneyType_);
    TClientDataSet* qry = GetAnQuery(QStringLiteral("tmpqry"));
    qry->Close();
    QuerySql(QStringLiteral("select NeedPay,Payed from MoneyNeed where Needguid=") + baseform::SqlT(NeedGUID), qry);
    if (!qry->Active() || qry->IsEmpty()) {
        qry->Close();
        return Refuse(U(t.needMissing), QStringLiteral("错误"));
    }
    qry->First();
    // Both figures are taken out before the query is closed, as its fields belong to the open row.
    const Amount needPay = Amount::Of(qry->Fields(0));
    const Amount payed = Amount::Of(qry->Fields(1));
    qry->Close();
    // A changed row's old amount is already counted in Payed and has to be taken out again. With
    // 100 due, 60 settled and an old amount of 20, the new amount may reach 100 - 60 + 20 = 60; a
    // new row could reach 40.
    const QString refusal =
        SettlementRefusal(moneyType_ == Receivable, needPay, payed, ModiType == 1 ? TotalCount : Amount(), amount);
    return refusal.isEmpty() || Refuse(refusal, QStringLiteral("错误"), edtTotalCount);
}

bool TPreMoneyForm::btnsaveClick() {
    const PreMoneyTerms& t = Terms(moneyType_);
    if (EdtCode->text().trimmed().isEmpty() || edtName->text().trimmed().isEmpty())
        return Refuse(U(t.missingCompany), QStringLiteral("提示"), EdtCode);
    const std::optional<Amount> amount = Amount::Parse(edtTotalCount->text());
    if (!amount) return Refuse(U(t.amountWord) + QStringLiteral("必须是数字"), QStringLiteral("提示"), edtTotalCount);
    // Negative amounts pass here, because the receivable or payable of a return is due negative.
    // For a settlement WithinWhatIsDue checks the sign along with the size.
    if (amount->IsZero())
        return Refuse(U(t.amountWord) + QStringLiteral("不能为0"), QStringLiteral("提示"), edtTotalCount);
    const std::optional<QString> orderGuid = OrderGuid();
    // Tests for nullopt, not for an empty GUID; OrderGuid has already shown the message.
    if (!orderGuid) return false;
    if (!NeedGUID.isEmpty() && !WithinWhatIsDue(*amount)) return false;

    LedgerEntry entry;
    entry.row.companyCode = EdtCode->text();
    entry.row.companyName = edtName->text();
    entry.row.orderGuid = *orderGuid;
    entry.row.orderCode = edtordernum->text();
    entry.row.itemId = TermsOf(moneyType_).itemId;
    // The caption is stored as the row's category text, so an opener that sets mycaption also
    // decides what the ledger shows.
    entry.row.pitem = mycaption;
    entry.row.description = mmoDescription->toPlainText();
    entry.row.amount = *amount;
    entry.row.cagOrIcm = TermsOf(moneyType_).cagOrIcm;
    entry.row.addUser = CurrentUserName;
    entry.row.needGuid = NeedGUID;
    // DetailID counts only in a change; a new row passes 0 even if an opener filled the property.
    entry.detailId = ModiType == 1 ? DetailID : 0;
    entry.oldAmount = TotalCount;
    entry.administrator = CurrentUserType == 1;
    entry.moneyType = moneyType_;
    const QString log =
        records::OperationLogSql((ModiType == 1 ? QStringLiteral("修改") : QStringLiteral("新增")) + mycaption, QString(),
                     QStringLiteral("往来单位:") + edtName->text() + QStringLiteral(" 单据号:") + edtordernum->text() +
                         QLatin1Char(' ') + U(t.amountWord) + QLatin1Char(':') + edtTotalCount->text() +
                         QStringLiteral(" 描述:") + mmoDescription->toPlainText(),
                     ModiType == 1 ? 2 : 1);
    // Try hands back the reason instead of leaving the message to the batch, so it can be shown
    // with this dialog's own prefix. An empty reason means the batch was stored.
    const QString reason = records::GuardedBatch(EntryStatements(entry) << log).Try(*this).reason;
    if (!reason.isEmpty()) return Refuse(QStringLiteral("保存失败：") + reason, QStringLiteral("错误"));
    modules::ShowMessage(this, QStringLiteral("保存成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    modalResult = QDialog::Accepted;
    return true;
}

static modules::ModuleRegistration receipts(QStringLiteral("TPreRecvForm"),
                                            [](QWidget* owner) { return new TPreRecvForm(owner); });
static modules::ModuleRegistration payments(QStringLiteral("TPrePayForm"),
                                            [](QWidget* owner) { return new TPrePayForm(owner); });
