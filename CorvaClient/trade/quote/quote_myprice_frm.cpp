/*
 * Supplies what the shared entry form needs to record inquiries made by the distributor itself:
 * captions, grid titles and the party fields. The static registration at the end makes the window
 * creatable by its name.
 */
#include "CorvaClient/trade/quote/quote_myprice_frm.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/module_registry.h"

#include <QLineEdit>

TquotemypriceFrm::TquotemypriceFrm(QWidget* parent)
    : TQuoteEntryForm(
          QStringLiteral("供应商编码："), QStringLiteral("保存询报价"), QStringLiteral("qrygrid"),
          {"型号*", "订量", "品牌", "封装", "年份", "期望价", "报价*", "备注", "货期", "评级", "描述一", "描述二"},
          parent) {
    setObjectName(QStringLiteral("TquotemypriceFrm"));
    setWindowTitle(QStringLiteral("记录我的询价"));
}

void TquotemypriceFrm::FillInquiry(TModelQuotePrice& q) const {
    // The inquirer is the distributor itself; the offer names the supplier.
    q.Linkman = CurrentUserName;
    // The company box is the offering side here, whereas the customer window puts the same box
    // into CompanyCode.
    q.Baocmpcode = edtcode->text();
    q.BaoLinkman = lbllinkman->text();
    q.Baophone = lbltel->text();
    q.Quotetype = 2;
}

static modules::ModuleRegistration registration(QStringLiteral("TquotemypriceFrm"),
                                                [](QWidget* owner) { return new TquotemypriceFrm(owner); });
