#pragma once
// TOrder_AddSellForm: enters, edits and shows one sales order, saves it whole
// and prints the order, the contract or a waybill.
#include "CorvaClient/shell/entry_window_shell.h"

#include <QTimer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TKestLabelEdit;

class TOrder_AddSellForm : public shell::ShellOrderEntryForm {
    Q_OBJECT
public:
    explicit TOrder_AddSellForm(QWidget* parent = nullptr);
    ~TOrder_AddSellForm() override;

    // The stored order as loaded or last saved; nullopt until then.
    std::optional<TModelSellOrderEx> OldSellstockEx;
    bool isnewcustomer = false;

    Q_INVOKABLE void ClearAllData() override;
    // The show steps for a new order: its number and the seller.
    Q_INVOKABLE void PrepareNew();
    // Loads the order `lastguid`.
    Q_INVOKABLE void LoadStored();
    void Dispdata(const TModelSellOrderEx& value);

    // ---- commands ---------------------------------------------------------------
    // True when the order was stored.
    bool Save();
    void BtnSubmitClick();
    void btnquickprintClick();
    void btnpreviewClick();
    void N1Click();
    void PrintExpressBill();
    // "SellOrder" or "SellHetong"; the count of a new order is raised when
    // `countPrint` is set.
    bool PrintOrder(const QString& item, bool countPrint);
    corva::PrintDocument SellPrintData(int orderTimes) const;
    // The credit check on the customer's arrears as stored.
    bool CreditCheck();
    void LookupHistoryPrice(int row);
    // Leaving the code box: a code not yet known is completed from the list.
    void CompleteCode();

    int modalResult = 0;

    // Controls, named as the users' column captions and rights know them.
    QLineEdit* edtordernum;
    QDateEdit* edtSellDate;
    QComboBox* Edtstatus;
    QComboBox* edtreleaseType;
    QComboBox* edtSendman;
    QComboBox* edtSeller;
    QDateEdit* edtOrderdate;
    QDateEdit* EdtDeliverdate;
    QLineEdit* edtDeposit;
    QLineEdit* EdtCode;
    QLineEdit* edtName;
    QLineEdit* EdtMan;
    QLineEdit* EdtTel;
    QLineEdit* EdtFax;
    QLineEdit* edtaddress;
    QComboBox* Boxpaytype;
    QComboBox* BoxMoneyType;
    QComboBox* edtReceMoneyman;
    QLineEdit* EdtRate;
    QLineEdit* EdtFreight;
    QLineEdit* EdtOthermoney;
    QLineEdit* edtneed;
    QLineEdit* EdtPayed;
    QDateEdit* RecvMoneyDate;
    QLineEdit* edtqian;
    QLineEdit* edtamountqian;
    QLineEdit* edtxingyong;
    QLineEdit* tmpcmpname;
    QLineEdit* tmptel;
    QCheckBox* chktaoprint;
    QLabel* lblhistory;
    QComboBox* cbbtemplate;
    QPlainTextEdit* Remark;

protected:
    QString PriceField() const override { return QStringLiteral("PsellPrice"); }
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    void FillFromPick(int row, const corva::LineValues& stock, bool replaceColumn) override;
    void CalcTotal() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CustomerLookup();
    void CalcArrears();
    bool CheckInput();
    TModelSellOrderEx BuildOrder(int& skipped) const;
    void CustomerUpkeep();
    void FillTemplates();
    QString TemplatePath(const QString& item) const;
    void WriteSettings();
    bool shown_ = false;
    QString lastDispPmodel;
};
