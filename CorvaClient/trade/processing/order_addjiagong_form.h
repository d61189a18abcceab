#pragma once
// TOrder_AddJiagongForm: a new processing order (parts handed to a customer
// for processing), saved whole and then printed.
#include "CorvaClient/shell/entry_window_shell.h"

class QComboBox;
class QDateEdit;
class QPlainTextEdit;

class TOrder_AddJiagongForm : public shell::ShellOrderEntryForm {
    Q_OBJECT
public:
    explicit TOrder_AddJiagongForm(QWidget* parent = nullptr);

    int modalResult = 0;
    // The table holds at most this many lines.
    static constexpr int kMaxLines = 9;

    Q_INVOKABLE void PrepareNew();
    bool Save();
    void BtnSubmitClick();
    bool PrintJiagong();
    corva::PrintDocument JiagongPrintData(int times) const;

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
    QLineEdit* EdtPayed;
    QLineEdit* EdtRate;
    QLineEdit* EdtFreight;
    QLineEdit* EdtOthermoney;
    QComboBox* edtReceMoneyman;
    QLineEdit* edtneed;
    QDateEdit* RecvMoneyDate;
    QPlainTextEdit* Remark;

protected:
    QString PriceField() const override { return QStringLiteral("PsellPrice"); }
    int MaxLines() const override { return kMaxLines; }
    QString PickListSql(int row, const QString& key, bool replaceColumn) const override;
    void FillFromPick(int row, const corva::LineValues& stock, bool replaceColumn) override;
    void CalcTotal() override;
    void showEvent(QShowEvent* event) override;

private:
    void CustomerLookup();
    TModelSellOrderEx BuildOrder(int& skipped) const;
    bool shown_ = false;
};
