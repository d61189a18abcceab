#pragma once
// TOrder_QryJiagongForm: the processing order list. Its audit takes the
// goods of every line out of stock and marks the order shipped, in one
// batch, and refuses to run while a line finds no stock row; it books no
// money.
#include "CorvaClient/trade/posting/order_list_form.h"
#include "CorvaClient/trade/processing/jiagong_qry_sql.h"

class QComboBox;

class TOrder_QryJiagongForm : public TOrderListForm {
    Q_OBJECT
public:
    explicit TOrder_QryJiagongForm(QWidget* parent = nullptr);
    static const querykit::ActionTable<TOrder_QryJiagongForm>& Actions();
    static modules::WindowDescription Describe();

    void actauditjiagongExecute();
    processing::JiagongSearch Search() const;

    QLineEdit* edtbuyer = nullptr;
    QComboBox *BuyerType = nullptr, *EdtSeller = nullptr, *cbbstatus = nullptr;
    TListGrid* griddetail = nullptr;

protected:
    QString ListSql() const override;
    QComboBox* UsersBox() const override { return EdtSeller; }
};
