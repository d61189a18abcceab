#pragma once
// TOrder_addStockForm: enters, edits and shows one in-stock order (goods
// received from a supplier), saves it whole and prints it.
#include "CorvaClient/foundation/documents/order_entry_form.h"

class QComboBox;
class QDateEdit;

class TOrder_addStockForm : public TOrderEntryForm {
    Q_OBJECT
public:
    explicit TOrder_addStockForm(QWidget* parent = nullptr);

    std::optional<TModelInstockEx> OldInstockEx;
    bool isnewcustomer = false;

    Q_INVOKABLE void PrepareNew() override;
    Q_INVOKABLE void LoadStored() override;
    void Dispdata(const TModelInstockEx& value);

    bool Save();
    void BtnSubmitClick();
    void btnprintClick();
    documents::PrintDocument BuyPrintData() const;
    // A new empty line under the others, the cursor on its model.
    void AppendNewLine();

    QDateEdit* edtOrderDate;
    QComboBox* EdtBuyer;
    QLineEdit* EdtReceiver;
    QLineEdit* EdtMemo;
    QLineEdit* EdtneedPay;

protected:
    QString PriceField() const override { return QStringLiteral("pcostprice"); }
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    void FillFromPick(int row, const documents::LineValues& stock, bool replaceColumn) override;
    void CalcTotal() override;
    // The supplier of the last stock row that names one.
    void StockLineAdded(const QVariantMap& stock) override;
    // No completion of partial codes here.
    void CodeEnter() override { FocusAfterCode(isnewcustomer); }
    // A click on the header panel where it holds no input appends a line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SupplierLookup();
    TModelInstockEx BuildOrder(int& skipped) const;
    void AddSupplier();
};
