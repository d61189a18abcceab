#pragma once
// TOrder_QrySellForm: the sales order list. Staff filter orders, open an
// order's lines under the list, audit orders (which moves their stock and
// books their receivable), refuse an audit, change the amount of an audited
// line, raise a return, confirm, delete and export orders, and print the
// customer statements, the profit chart and the arrears from it.
#include "CorvaClient/trade/posting/order_list_form.h"
#include "CorvaClient/trade/sales/sell_qry_sql.h"

class QComboBox;
class QMenu;
class QToolButton;

class TOrder_QrySellForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TOrder_QrySellForm(QWidget* parent = nullptr);
    static const querykit::ActionTable<TOrder_QrySellForm>& Actions();
    static modules::WindowDescription Describe();

    // ---- list ------------------------------------------------------------------
    sales::SellSearch Search() const;
    bool MaySeeAll() const;

    // ---- audit and what follows it (order_qry_sell_audit.cpp) ---------------------
    void actauditSellOrderExecute();
    void actajectauditExecute();
    void actchangeExecute();
    void actaddsellreturnExecute();

    // ---- statements, profit, arrears (order_qry_sell_reports.cpp) ------------------
    void actPairMoneyExecute();
    void N5Click();
    void N3Click();
    void actSellCountMoneyExecute();
    void actCountQianExecute();

    QLineEdit* edtbuyer = nullptr;
    QComboBox *BuyerType = nullptr, *EdtSeller = nullptr, *cbbstatus = nullptr, *cbbaudit = nullptr;
    TListGrid* griddetail = nullptr;
    QMenu *PopupPair = nullptr, *pmaudit = nullptr;
    QToolButton *btnPairMoney = nullptr, *btnaudit = nullptr;

protected:
    QString ListSql() const override;
    QString ExportSql() const override;
    QComboBox* UsersBox() const override { return EdtSeller; }

private:
    void BuildToolBar();
    // Audits the current order as one batch; false ends the run.
    bool AuditCurrent(QString* auditedGuid);
    void PrintStatement(bool detailed);
};
