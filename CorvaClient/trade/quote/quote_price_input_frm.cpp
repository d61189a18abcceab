/*
 * Adds to the shared entry form what a customer's inquiry needs: a choice of colleague to notify,
 * and a customer record for a company code not yet known. FillInquiry sets the parties of an
 * inquiry, AddToBatch adds the notice to the same batch, and AfterSave creates the customer
 * separately from that batch. The flag isnewcustomer carries the result of the company lookup from
 * typing to AfterSave.
 */
#include "CorvaClient/trade/quote/quote_price_input_frm.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace baseform;

TQuotePriceInputFrm::TQuotePriceInputFrm(QWidget* parent)
    : TQuoteEntryForm(
          QStringLiteral("客户编码："), QStringLiteral("保存询价"), QStringLiteral("pmodelgrid"),
          {"型号*", "订量*", "品牌", "封装", "年份", "期望价", "报价", "备注", "货期", "评级", "描述一", "描述二"},
          parent) {
    setObjectName(QStringLiteral("TQuotePriceInputFrm"));
    setWindowTitle(QStringLiteral("记录客户询价"));
    auto* who = new QHBoxLayout();
    who->addWidget(new QLabel(QStringLiteral("询价发送给："), this));
    cbbWho = new QComboBox(this);
    cbbWho->setObjectName(QStringLiteral("cbbWho"));
    who->addWidget(cbbWho);
    bottom_->addLayout(who);
    // Qt calls slots in the order of connection, so slots the base constructor connected to this
    // signal run first. Blank text leaves the flag as it was.
    connect(edtcode, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty()) isnewcustomer = !isKnownCompany_;
    });
}

void TQuotePriceInputFrm::showEvent(QShowEvent* event) {
    TQuoteEntryForm::showEvent(event);
    cbbWho->clear();
    // This entry must stay first with the data 0, because AddToBatch reads both index 0 and id 0
    // as no receiver. It is added before the query, so it is there even when the user list cannot
    // be read.
    cbbWho->addItem(QStringLiteral("不发送"), 0);
    try {
        TClientDataSet users;
        QuerySql(QStringLiteral("select Userid,Username from Useraccount"), &users);
        for (int row = 0; row < users.RecordCount(); ++row) {
            const int id = QString::fromStdString(users.CellEditText(row, 0)).toInt();
            // The current user is left out, so nobody can choose to notify themselves.
            if (id != CurrentUserId) cbbWho->addItem(QString::fromStdString(users.CellEditText(row, 1)), id);
        }
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    cbbWho->setCurrentIndex(0);
}

void TQuotePriceInputFrm::FillInquiry(TModelQuotePrice& q) const {
    q.CompanyCode = edtcode->text();
    q.Linkman = lbllinkman->text();
    q.Phone = lbltel->text();
    q.BaoLinkman = CurrentUserName;
    q.Quotetype = 1;
}

// The notice carries the inquiry's GUID as its message, so q.QuotePriceGUID must be set before
// this call. The six values follow the order of the six columns named in the statement.
void TQuotePriceInputFrm::AddToBatch(records::GuardedBatch& batch, const TModelQuotePrice& q) const {
    const int receiver = cbbWho->currentData().toInt();
    if (cbbWho->currentIndex() <= 0 || receiver == 0) return;
    const QDateTime now = QDateTime::currentDateTime();
    batch.Add(QStringLiteral("Insert into  NoticeInfo(noticeguid,title,message,createtime,receuserid,noticetype)"
                             "values(") +
              QStringList{SqlT(NewGuidText()),
                          SqlT(QStringLiteral("用户:") + CurrentUserName + QStringLiteral("向你发送询价")),
                          SqlT(q.QuotePriceGUID), SqlT(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                          SqlI(receiver), SqlI(6)}
                  .join(QLatin1Char(',')) +
              QStringLiteral(")"));
}

void TQuotePriceInputFrm::AfterSave() {
    const QString code = edtcode->text().trimmed();
    // The customer table is asked last, only for a new, non-empty code; a code found there adds no
    // second record.
    if (!isnewcustomer || code.isEmpty() || CustomerExists(code, 1)) return;
    TModelcustomer c;
    c.CustomerGuid = NewGuidText();
    // The window has one contact box, which fills both the company name and the contact.
    c.CompanyName = lbllinkman->text();
    c.CompanyCode = code;
    c.LinkMan = lbllinkman->text();
    c.Phone = lbltel->text();
    c.CustomerType = 1;
    if (!addCustomer(c)) modules::ReportFailure(this, QStringLiteral("客户资料保存失败：") + code);
    // The flag is cleared whether or not the customer was stored, so the next attempt needs a
    // change of the code text.
    isnewcustomer = false;
}

static modules::ModuleRegistration registration(QStringLiteral("TQuotePriceInputFrm"),
                                                [](QWidget* owner) { return new TQuotePriceInputFrm(owner); });
