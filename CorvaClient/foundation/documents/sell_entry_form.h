#pragma once
// The base of the windows that hand parts to a customer (the sales and the
// processing order): the sales header of dates, delivery, seller, deposit
// and money, the customer from the known list, the total with the
// customer's costs, and a stock row taken at quantity 1 and its list price.
#include "CorvaClient/foundation/documents/order_entry_form.h"

class TSellEntryForm : public TOrderEntryForm {
    Q_OBJECT
public:
    using TOrderEntryForm::TOrderEntryForm;

    Q_INVOKABLE void ClearAllData() override;

    QDateEdit* edtSellDate = nullptr;
    QComboBox* Edtstatus = nullptr;
    QComboBox* edtreleaseType = nullptr;
    QComboBox* edtSendman = nullptr;
    QComboBox* edtSeller = nullptr;
    QDateEdit* edtOrderdate = nullptr;
    QDateEdit* EdtDeliverdate = nullptr;
    QLineEdit* edtDeposit = nullptr;
    QComboBox* edtReceMoneyman = nullptr;
    QLineEdit* edtneed = nullptr;
    QDateEdit* RecvMoneyDate = nullptr;
    QPlainTextEdit* Remark = nullptr;

protected:
    QString PriceField() const override { return QStringLiteral("PsellPrice"); }
    void FillFromPick(int row, const documents::LineValues& stock, bool replaceColumn) override;
    void CalcTotal() override;

    // The number, the dates, status and delivery, the seller, the deposit
    // and the customer, in this order; the release types differ.
    void AddSellHead(const QStringList& releaseTypes);
    QComboBox* AddReceMoneyman();
    QLineEdit* AddTotal();
    // Customer code, name and number, each with its message when empty.
    QList<QPair<QLineEdit*, QString>> RequiredInputs() const;
    // The sales header into the order (its money inputs included).
    void SellHeaderInto(TModelSellOrderEx& o) const;
    // The order's lines, kept rows only.
    void SellLinesInto(TModelSellOrderEx& o, int& skipped) const;
    // The known customer of the typed code into the header; nullptr when
    // the code is not known.
    const TModelcustomer* ShowKnownCustomer(const QString& code);
    // The customer, the order's date, number and delivery and the memo, as
    // the print data heads them.
    documents::PrintValues SellPrintHead() const;
};
