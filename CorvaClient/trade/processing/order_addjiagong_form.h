#pragma once
// TOrder_AddJiagongForm: a new processing order (parts handed to a customer
// for processing), saved whole and then printed.
#include "CorvaClient/foundation/documents/sell_entry_form.h"

class TOrder_AddJiagongForm : public TSellEntryForm {
    Q_OBJECT
public:
    explicit TOrder_AddJiagongForm(QWidget* parent = nullptr);

    // The table holds at most this many lines.
    static constexpr int kMaxLines = 9;

    Q_INVOKABLE void PrepareNew() override;
    bool Save();
    void BtnSubmitClick();
    bool PrintJiagong();
    documents::PrintDocument JiagongPrintData(int times) const;

protected:
    int MaxLines() const override { return kMaxLines; }
    bool NavigationHidesPickList() const override { return true; }
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    void FillFromPick(int row, const documents::LineValues& stock, bool replaceColumn) override;

private:
    void CustomerLookup();
    TModelSellOrderEx BuildOrder(int& skipped) const;
};
