#pragma once
// TLiuzform: the goods movements recorded in stockLD, filtered, with the
// entry of a new movement, the delete of one and a CSV export of the list.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/trade/stock/liuz_sql.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TLiuzform : public Tbaseform {
    Q_OBJECT
public:
    explicit TLiuzform(QWidget* parent = nullptr);
    ~TLiuzform() override;

    Q_INVOKABLE void BtnFindClick();
    void btnAddClick();
    void btndeleteClick();
    void btnoutputClick();
    stock::MovementSearch Search() const;
    TClientDataSet* Movements() const { return liuzQry; }

    std::function<QString()> askExportFile;

    QLineEdit *edtProductor, *edtsourcelacation, *edttargetlocation;
    QComboBox *ProductType, *EdtSeller;
    QDateEdit *datetime1, *datetime2;
    QPushButton *BtnFind, *btnAdd, *btndelete, *btnoutput;
    TListGrid* DBGridEh1;

protected:
    // Enter in a date runs the query, as in the edits.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TClientDataSet* liuzQry = nullptr;
};
