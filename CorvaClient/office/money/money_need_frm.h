#pragma once
// TMoneyNeedFrm: the open receivables (MoneyType 1) or payables (0). The
// user settles the focused row through the receipt or payment dialog,
// spreads one amount over the marked rows, or deletes a row.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/office/money/settlement_sql.h"

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class TClientDataSet;
class TListGrid;

class TMoneyNeedFrm : public TQueryForm {
    Q_OBJECT
    Q_PROPERTY(int MoneyType MEMBER MoneyType)
public:
    explicit TMoneyNeedFrm(QWidget* parent = nullptr);
    ~TMoneyNeedFrm() override;

    int MoneyType = money::Receivable;

    Q_INVOKABLE void actMoneyNeedExecute();
    void actOperateExecute();
    void actBatchmoneyExecute();
    void actdeleteExecute();

    // The window as the rights see it: actions and grid columns.
    static modules::WindowDescription Describe();
    money::NeedSearch Search() const;
    TClientDataSet* List() const { return qrymoneyNeed; }

    QComboBox* Keybox;
    QLineEdit* KeyEdit;
    QComboBox* cbbuser;
    QDateEdit* datetime1;
    QDateEdit* datetime2;
    TListGrid* gridMoney;
    TListGrid* saledetail;
    QAction* actMoneyNeed;
    QAction* actOperate;
    QAction* actBatchmoney;
    QAction* actdelete;

protected:
    void BeforeFormShow() override;
    void showEvent(QShowEvent* event) override;

private:
    static const querykit::ActionTable<TMoneyNeedFrm>& Actions();
    void BuildFilterBar();
    void BuildGrids();
    void AdaptToMoneyType();
    void LoadDetail();
    bool HasRows() const;
    money::OpenNeed NeedAt(int row) const;

    TClientDataSet* qrymoneyNeed = nullptr;
    TClientDataSet* qrydetailsellformoney = nullptr;
};
