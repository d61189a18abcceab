#pragma once
// TOrder_QrystockForm: the in-stock order list, twin of the sales order
// list. Its audit books received goods into stock at their weighted
// average cost and the payable to the supplier; it also changes the amount
// of an audited line and raises purchase returns.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/purchase/buy_qry_sql.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TOrder_QrystockForm : public TQueryForm {
    Q_OBJECT
public:
    explicit TOrder_QrystockForm(QWidget* parent = nullptr);
    ~TOrder_QrystockForm() override;
    static const querykit::ActionTable<TOrder_QrystockForm>& Actions();
    static shell::WindowDescription Describe();

    Q_INVOKABLE void BtnFindClick();
    void gridmasterRowDetailPanelShow();
    purchase::BuySearch Search() const;
    TListGrid* ShownGrid() const;
    TClientDataSet* Orders() const { return qrybuyorder; }
    TClientDataSet* Lines() const { return qrybuydetailorder; }

    void actAuditBuyorderExecute();
    void actchangeExecute();
    void actaddbuyreturnExecute();
    void actConfirmedExecute();
    void actbuyorderExecute(const QString& windowClass);
    void actbuyordermodifyExecute(const QString& windowClass);
    void actbuyorderImportExecute(const QString& windowClass);
    void actbuyorderdeleteExecute();
    void actBuyorderOutputExecute();
    void ShowSupplier();

    QLineEdit *edtordercode, *edtProvider, *edtProductor;
    QComboBox *ProviderType, *ProductType, *EdtBuyer, *cbbaudit;
    QDateEdit *datetime1, *datetime2;
    QPushButton* BtnFind;
    QCheckBox* chkDispDetail;
    TListGrid *gridmaster, *detailGrid, *GridDispAll;
    QMenu* pmchange;

protected:
    void BeforeFormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFilterBar();
    void BuildGrids();
    bool HasRows() const;
    bool Current();
    void Locate(const QString& guid, bool thenNext);
    bool DeleteCurrent();

    TClientDataSet* qrybuyorder = nullptr;
    TClientDataSet* qrybuydetailorder = nullptr;
};
