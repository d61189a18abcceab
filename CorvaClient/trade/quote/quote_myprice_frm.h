#pragma once
// TquotemypriceFrm: records the distributor's own inquiries at a supplier
// together with the supplier's offered prices.
#include "CorvaClient/trade/quote/quote_entry_form.h"

class TquotemypriceFrm : public TQuoteEntryForm {
    Q_OBJECT
public:
    explicit TquotemypriceFrm(QWidget* parent = nullptr);

protected:
    int CompanyType() const override { return 2; }
    void FillInquiry(TModelQuotePrice& q) const override;
    QString LogTitle() const override { return QStringLiteral("记录我的询价"); }
};
