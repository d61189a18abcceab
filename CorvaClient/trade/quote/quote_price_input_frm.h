#pragma once
// TQuotePriceInputFrm: records the price inquiries a customer makes, with
// the own offer, and tells a colleague about each inquiry it stores.
#include "CorvaClient/trade/quote/quote_entry_form.h"

class TQuotePriceInputFrm : public TQuoteEntryForm {
    Q_OBJECT
public:
    explicit TQuotePriceInputFrm(QWidget* parent = nullptr);

    bool isnewcustomer = false;
    QComboBox* cbbWho;

protected:
    int CompanyType() const override { return 1; }
    void FillInquiry(TModelQuotePrice& q) const override;
    QString LogTitle() const override { return QStringLiteral("记录客户询价"); }
    void AddToBatch(records::GuardedBatch& batch, const TModelQuotePrice& q) const override;
    void AfterSave() override;
    void showEvent(QShowEvent* event) override;
};
