#pragma once
// The lists of purchase and sales orders placed before goods move:
// TDingBuyQryForm (采购订单查询) and TDingSellQryForm (销售订单查询). They find
// orders, show their lines, open them in their entry windows and carry the
// only actions that change an order's state: audit, cancel, finish and
// delete. The sales list also turns an order into a sales document.
#include "CorvaClient/foundation/modules/window_catalog.h"
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/ding/ding_sql.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TDingQryForm : public TQueryForm {
    Q_OBJECT
public:
    TDingQryForm(ding::Kind kind, QWidget* parent);
    ~TDingQryForm() override;

    void BtnFindClick();
    void NewOrder();
    void ModifyOrder();
    void RunStateAction(ding::StateAction action);
    void AuditOrder() { RunStateAction(ding::StateAction::Audit); }
    void CancelOrder() { RunStateAction(ding::StateAction::Cancel); }
    void FinishOrder() { RunStateAction(ding::StateAction::Finish); }
    void DeleteOrders();
    // The current sales order as a new sales document (sales list only).
    void actAddsellorderExecute();

    ding::Search SearchOf() const;
    TClientDataSet* Orders() const { return qryorder; }
    TListGrid* ShownGrid() const;
    // The actions and grids of each kind's list, as the rights see them.
    static const querykit::ActionTable<TDingQryForm>& Actions(ding::Kind kind);
    static modules::WindowDescription Describe(ding::Kind kind);

    QLineEdit *edtordercode, *edtProvider, *edtProductor;
    QComboBox *ProviderType, *EdtBuyer, *ProductType, *cbbaudit;
    QDateEdit *datetime1, *datetime2;
    QPushButton* BtnFind;
    QCheckBox* chkDispDetail;
    TListGrid *gridmaster, *detailGrid, *GridDispAll;

protected:
    void BeforeFormShow() override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildFilterBar();
    void BuildGrids();
    void LoadDetail();
    void ShowParty();
    bool HasRows() const;
    ding::OrderState StateOf(int row) const;
    QString TextAt(int row, const char* field) const;
    // Sends a batch; false with the service's reason shown and logged.
    bool Send(const QStringList& batch);
    // The entry window of the kind.
    QString EntryClass() const;
    bool DeleteOne(int row);

    ding::Kind kind_;
    TClientDataSet* qryorder = nullptr;
    TClientDataSet* qrydetail = nullptr;
    bool shown_ = false;
};

class TDingBuyQryForm : public TDingQryForm {
    Q_OBJECT
public:
    explicit TDingBuyQryForm(QWidget* parent = nullptr);
};

class TDingSellQryForm : public TDingQryForm {
    Q_OBJECT
public:
    explicit TDingSellQryForm(QWidget* parent = nullptr);
};
