/*
 * A tabbed settings window with a company, a system and a currency page, each laid out by its own
 * Build method. Showing the window already fills the credit-check box from the stored company row,
 * whereas callers run tmrsetupTimer after the show before they use the system or currency page. On
 * the currency page an add or modify click starts an edit, and the same save click ends either
 * one.
 */
#pragma once
// TSetupForm: the own company's profile, the numbering and printing settings
// with the local reminder options, and the list of currencies.
#include "CorvaClient/foundation/baseform/baseform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;
class DataSetModel;
class TMyedit;

// The credit-check option of the company profile, kept for this run.
extern bool CreditCheckOption;

class TSetupForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TSetupForm(QWidget* parent = nullptr);
    ~TSetupForm() override;

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void tmrsetupTimer();
    void btnsaveClick();
    void btnsysClick();
    void btnaddcurrencyClick();
    void btnmodifycurrencyClick();
    void btndeletecurrencyClick();
    void btnSaveCurrencyClick();
    void btnCancelCurrencyClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildCompanyTab(QWidget* tab);
    void BuildSystemTab(QWidget* tab);
    void BuildCurrencyTab(QWidget* tab);
    void ReloadCurrencies();
    void ShowCurrencyColumns();
    void LoadCreditCheckOption();
    void ShowCurrencyPanel();

    QTabWidget* pages_;
    QLineEdit *edtcmpcode, *edtcmpname, *edtcmpengname, *edttel, *edtfax, *edtwebsite, *edtaddress, *edtpostcode;
    QCheckBox* chkcheckxingyong;
    QLineEdit *edtSellOrderSign, *edtInstockSign;
    QComboBox *cbbselltype, *cbbbuytype;
    // Free text: btnsysClick throws on a count such as "8 or 1=1" before that count reaches a
    // statement.
    TMyedit *edtsellOrdernums, *edtbuyordernums;
    QCheckBox *chklackstock, *chkquote, *chkrecvmoney, *chkpaymoney, *chkHide, *chkstockcach;
    QTableView* gridrecv;
    DataSetModel* currencyModel_;
    QWidget* currencyTab_;
    QWidget* pnmoneylpop;
    QLineEdit *edtcurrencyname, *edtcurrencyCode;
    // Saving a currency is refused while this is not a number above 0, so "abc" and "0" both give
    // a message.
    TMyedit* edtcurrencyRate;
    QCheckBox* ccbPublished;
    QSpinBox* cbbcurrencyOrder;
    QTimer* tmrsetup;
    TClientDataSet* qrycurrency_ = nullptr;
    bool addcurrency = false;
};
