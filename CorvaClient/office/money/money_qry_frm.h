#pragma once
// TMoneyQryfrm: the ledger of income and expense. It lists the rows of a
// filter, audits one or the marked rows into a cash or bank account,
// deletes the marked rows and opens the entry dialog that changes a row;
// every change takes back or adjusts what the row had moved.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/office/money/ledger_sql.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class TClientDataSet;
class TListGrid;

class TMoneyQryfrm : public TQueryForm {
    Q_OBJECT
public:
    explicit TMoneyQryfrm(QWidget* parent = nullptr);
    ~TMoneyQryfrm() override;

    Q_INVOKABLE void actMoneyQryExecute();
    void actMoneyAuditExecute();
    void actBatchAuditExecute();
    void actMoneydeleteExecute();
    void actMoneyModifyExecute();

    // The window as the rights see it: actions and grid columns.
    static modules::WindowDescription Describe();
    money::LedgerSearch Search() const;
    TClientDataSet* List() const { return qrymoeny; }

    QComboBox* cbbuser;
    QComboBox* Keybox;
    QLineEdit* KeyEdit;
    QDateEdit* datetime1;
    QDateEdit* datetime2;
    QComboBox* cbbtype;
    QComboBox* cbbaudited;
    TListGrid* gridMoney;
    QAction* actMoneyQry;
    QAction* actMoneyAudit;
    QAction* actBatchAudit;
    QAction* actMoneydelete;
    QAction* actMoneyModify;

protected:
    void BeforeFormShow() override;

private:
    static const querykit::ActionTable<TMoneyQryfrm>& Actions();
    void BuildFilterBar();
    bool HasRows() const;
    bool Audited(int row) const;
    int DetailId(int row) const;
    QString Cell(int row, const char* field) const;
    // The account chosen for an audit; nothing when the user cancelled.
    std::optional<QString> ChooseBank();
    void FocusDetail(int detailId);

    TClientDataSet* qrymoeny = nullptr;
};
