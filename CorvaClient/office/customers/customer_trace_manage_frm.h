/*
 * Holds the query, the grid over it and the buttons of a list whose change and delete actions work
 * on the grid's current row.
 */
#pragma once
// TCustomerTraceManageFrm: one customer's follow-ups, added, changed and
// deleted from here.
#include "CorvaClient/foundation/query/query_form.h"

class QLabel;
class QPushButton;
class TClientDataSet;

class TCustomerTraceManageFrm : public TQueryForm {
    Q_OBJECT
    Q_PROPERTY(int CustomerID MEMBER CustomerID)
public:
    explicit TCustomerTraceManageFrm(QWidget* parent = nullptr);
    ~TCustomerTraceManageFrm() override;

    int CustomerID = 0;
    void LoadTraces();
    void btnaddClick();
    void btnmodiClick();
    void btndelClick();

    QLabel* lblcustomer;
    TListGrid* gridtrace;
    QPushButton *btnadd, *btnmodi, *btndel, *btnclose;

protected:
    void AfterFormShow() override;

private:
    bool HasRows() const;
    // This and CurrentTitle() read the current row unchecked, so HasRows() must be true first.
    int CurrentTraceId() const;
    QString CurrentTitle() const;
    TClientDataSet* qrytracemanage;
};
