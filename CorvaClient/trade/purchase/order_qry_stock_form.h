#pragma once
// TOrder_QrystockForm: the in-stock order list, twin of the sales order
// list. Its audit books received goods into stock at their weighted
// average cost and the payable to the supplier; it also changes the amount
// of an audited line and raises purchase returns.
#include "CorvaClient/trade/posting/order_list_form.h"
#include "CorvaClient/trade/purchase/buy_qry_sql.h"

class QComboBox;

class TOrder_QrystockForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TOrder_QrystockForm(QWidget* parent = nullptr);
    static const querykit::ActionTable<TOrder_QrystockForm>& Actions();
    static modules::WindowDescription Describe();

    purchase::BuySearch Search() const;

    void actAuditBuyorderExecute();
    void actchangeExecute();
    void actaddbuyreturnExecute();

    QLineEdit* edtProvider = nullptr;
    QComboBox *ProviderType = nullptr, *EdtBuyer = nullptr, *cbbaudit = nullptr;
    TListGrid* detailGrid = nullptr;

protected:
    QString ListSql() const override;
    QString ExportSql() const override;
    QComboBox* UsersBox() const override { return EdtBuyer; }
};
