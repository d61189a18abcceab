#pragma once
// TOrder_QrySellForm: the sales order list. Staff filter orders, open an
// order's lines under the list, audit orders (which moves their stock and
// books their receivable), refuse an audit, change the amount of an audited
// line, raise a return, confirm, delete and export orders, and print the
// customer statements, the profit chart and the arrears from it.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/sales/sell_qry_sql.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TClientDataSet;
class TListGrid;

class TOrder_QrySellForm : public TQueryForm {
    Q_OBJECT
public:
    explicit TOrder_QrySellForm(QWidget* parent = nullptr);
    ~TOrder_QrySellForm() override;
    static const querykit::ActionTable<TOrder_QrySellForm>& Actions();
    static shell::WindowDescription Describe();

    // ---- list ------------------------------------------------------------------
    Q_INVOKABLE void BtnFindClick();
    void gridmasterRowDetailPanelShow();
    sales::SellSearch Search() const;
    // The grid the list is shown in: the detailed one while it is on.
    TListGrid* ShownGrid() const;
    TClientDataSet* Orders() const { return qrysellorder; }
    TClientDataSet* Lines() const { return qrysellorderdetail; }
    bool MaySeeAll() const;

    // ---- audit and what follows it (order_qry_sell_audit.cpp) ---------------------
    void actauditSellOrderExecute();
    void actajectauditExecute();
    void actchangeExecute();
    void actaddsellreturnExecute();

    // ---- orders --------------------------------------------------------------------
    void ActConfirmedExecute();
    void actsellorderExecute(const QString& windowClass);
    void actsellorderModiExecute(const QString& windowClass);
    void actSellimportExecute(const QString& windowClass);
    void actSellorderdeleteExecute();
    void actSellOuputExecute();
    void ShowCustomer();

    // ---- statements, profit, arrears (order_qry_sell_reports.cpp) ------------------
    void actPairMoneyExecute();
    void N5Click();
    void N3Click();
    void actSellCountMoneyExecute();
    void actCountQianExecute();

    QLineEdit *edtordercode, *edtProductor, *edtbuyer;
    QComboBox *ProductType, *BuyerType, *EdtSeller, *cbbstatus, *cbbaudit;
    QDateEdit *datetime1, *datetime2;
    QPushButton* BtnFind;
    QCheckBox* chkDispDetail;
    TListGrid *gridmaster, *griddetail, *GridDispAll;
    QMenu *pmchange, *PopupPair, *pmaudit;
    QToolButton *btnPairMoney, *btnaudit;

protected:
    void BeforeFormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFilterBar();
    void BuildToolBar();
    void BuildGrids();
    bool HasRows() const;
    // Moves the list to the order, and one further down when asked.
    void Locate(const QString& guid, bool thenNext);
    // Audits the current order as one batch; false ends the run.
    bool AuditCurrent(QString* auditedGuid);
    bool DeleteCurrent(bool logIt);
    void PrintStatement(bool detailed);

    TClientDataSet* qrysellorder = nullptr;
    TClientDataSet* qrysellorderdetail = nullptr;
};
