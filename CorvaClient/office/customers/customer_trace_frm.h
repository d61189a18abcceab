#pragma once
// TCustomerTraceFrm: adds or changes one follow-up of a customer.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/office/customers/trace_sql.h"

class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class TKestLabelEdit;

class TCustomerTraceFrm : public Tbaseform {
    Q_OBJECT
    Q_PROPERTY(int modalResult MEMBER modalResult)
    Q_PROPERTY(int CustomerID MEMBER CustomerID)
    Q_PROPERTY(int TraceID MEMBER TraceID)
    Q_PROPERTY(int ismodified MEMBER ismodified)
public:
    explicit TCustomerTraceFrm(QWidget* parent = nullptr);

    int modalResult = 0;
    int CustomerID = 0;
    int TraceID = 0;
    int ismodified = 0;  // 0 add, 1 change
    // What the last save stored (the inputs are emptied when the dialog closes).
    customers::Trace saved;

    // The follow-up as the inputs hold it.
    customers::Trace Inputs() const;
    // True when stored.
    bool btnsaveClick();

    TKestLabelEdit* lbltitle;
    QDateEdit* TraceTime;
    QPlainTextEdit* mmomessage;
    QPlainTextEdit* mmoremark;
    QPushButton* btnsave;
    QPushButton* btnclose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ClearInputs();
    void LoadTrace();
};
