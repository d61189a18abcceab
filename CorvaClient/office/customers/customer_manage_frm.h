#pragma once
// TCustomerManageFrm: the customer list. Beside what every company list
// does, it shows each customer's price inquiries under its row, records a
// new inquiry, keeps the customer's follow-ups and prints a waybill.
#include "CorvaClient/office/customers/company_list_frm.h"

class Txiaokestbutton;

class TCustomerManageFrm : public TCompanyListFrm {
    Q_OBJECT
public:
    explicit TCustomerManageFrm(QWidget* parent = nullptr);
    ~TCustomerManageFrm() override;

    void actquoteCustomExecute();
    void actTraceAddExecute();
    void actTraceMgrExecute();
    void xiaokestbutton2Click();

    static modules::WindowDescription Describe();
    TListGrid* DetailGrid() const { return detailgrid; }

    TListGrid* detailgrid;
    Txiaokestbutton* xiaokestbutton2;

private:
    static const querykit::ActionTable<TCustomerManageFrm>& Actions();
    static QList<TListGridColumn> MasterColumns();
    static QList<TListGridColumn> DetailColumns();
    void LoadInquiries();
    TClientDataSet* detailquote = nullptr;
};
