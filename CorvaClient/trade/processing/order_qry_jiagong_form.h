#pragma once
// TOrder_QryJiagongForm: the processing order list. Its audit takes the
// goods of every line out of stock and marks the order shipped, in one
// batch, and refuses to run while a line finds no stock row; it books no
// money.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/processing/jiagong_qry_sql.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TOrder_QryJiagongForm : public TQueryForm {
    Q_OBJECT
public:
    explicit TOrder_QryJiagongForm(QWidget* parent = nullptr);
    ~TOrder_QryJiagongForm() override;
    static const querykit::ActionTable<TOrder_QryJiagongForm>& Actions();
    static shell::WindowDescription Describe();

    Q_INVOKABLE void BtnFindClick();
    void gridmasterRowDetailPanelShow();
    void actauditjiagongExecute();
    void actConfirmedExecute();
    void actjiagongorderdeleteExecute();
    void DBGridEh1Columns2EditButtons0Click();
    processing::JiagongSearch Search() const;
    TClientDataSet* Orders() const { return qrysellorder; }

    QLineEdit *edtordercode, *edtProductor, *edtbuyer;
    QComboBox *ProductType, *BuyerType, *EdtSeller, *cbbstatus;
    QDateEdit *datetime1, *datetime2;
    QPushButton* BtnFind;
    TListGrid *gridmaster, *griddetail;

protected:
    void BeforeFormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool Current();
    TClientDataSet* qrysellorder = nullptr;
    TClientDataSet* qrysellorderdetail = nullptr;
};
