#pragma once
// TLiuzform: the goods movements recorded in stockLD, filtered, with the
// entry of a new movement, the delete of one and a CSV export of the list.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/stock/liuz_sql.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TLiuzform : public TQueryForm {
    Q_OBJECT
public:
    explicit TLiuzform(QWidget* parent = nullptr);
    ~TLiuzform() override;
    static modules::WindowDescription Describe();

    Q_INVOKABLE void BtnFindClick();
    void btnAddClick();
    void btndeleteClick();
    void btnoutputClick();
    stock::MovementSearch Search() const;
    TClientDataSet* Movements() const { return liuzQry; }

    QLineEdit *edtProductor, *edtsourcelacation, *edttargetlocation;
    QComboBox *ProductType, *EdtSeller;
    QDateEdit *datetime1, *datetime2;
    QPushButton *BtnFind, *btnAdd, *btndelete, *btnoutput;
    TListGrid* DBGridEh1;

protected:
    void BeforeFormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    TClientDataSet* liuzQry = nullptr;
};
