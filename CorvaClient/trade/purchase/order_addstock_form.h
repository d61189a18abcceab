#pragma once
// TOrder_addStockForm: enters, edits and shows one in-stock order (goods
// received from a supplier), saves it whole and prints it.
#include "CorvaClient/shell/entry_window_shell.h"

class QComboBox;
class QDateEdit;

class TOrder_addStockForm : public shell::ShellOrderEntryForm {
    Q_OBJECT
public:
    explicit TOrder_addStockForm(QWidget* parent = nullptr);

    std::optional<TModelInstockEx> OldInstockEx;
    bool isnewcustomer = false;
    int modalResult = 0;

    Q_INVOKABLE void ClearAllData() override;
    Q_INVOKABLE void PrepareNew();
    Q_INVOKABLE void LoadStored();
    void Dispdata(const TModelInstockEx& value);

    bool Save();
    void BtnSubmitClick();
    void btnprintClick();
    corva::PrintDocument BuyPrintData() const;

    QLineEdit* edtordernum;
    QDateEdit* edtOrderDate;
    QComboBox* EdtBuyer;
    QLineEdit* EdtCode;
    QLineEdit* edtName;
    QLineEdit* EdtMan;
    QLineEdit* EdtTel;
    QLineEdit* EdtFax;
    QLineEdit* edtaddress;
    QComboBox* Boxpaytype;
    QComboBox* BoxMoneyType;
    QLineEdit* EdtReceiver;
    QLineEdit* EdtPayed;
    QLineEdit* EdtRate;
    QLineEdit* EdtFreight;
    QLineEdit* EdtOthermoney;
    QLineEdit* EdtMemo;
    QLineEdit* EdtneedPay;

protected:
    QString PriceField() const override { return QStringLiteral("pcostprice"); }
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    void FillFromPick(int row, const corva::LineValues& stock, bool replaceColumn) override;
    void CalcTotal() override;
    // The supplier of the last stock row that names one.
    void StockLineAdded(const QVariantMap& stock) override;
    void showEvent(QShowEvent* event) override;

private:
    void SupplierLookup();
    TModelInstockEx BuildOrder(int& skipped) const;
    void AddSupplier();
    bool shown_ = false;
};
