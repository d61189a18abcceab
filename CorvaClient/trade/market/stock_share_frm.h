#pragma once
// TStockShareFrm (产品分享): publishes one product that the distributor
// wants other distributors to sell, as a row of ShareStock. Sending the
// rows to other companies is not part of this system.
#include "CorvaClient/trade/market/share_sql.h"

#include "CorvaClient/foundation/baseform/baseform.h"

class QDateEdit;
class QPushButton;
class TKestLabelEdit;

class TStockShareFrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TStockShareFrm(QWidget* parent = nullptr);

    // True when the row was stored; the dialog then closes.
    bool BtnSubmitClick();
    void btnhelpClick();
    market::ShareInput InputOf() const;

    TKestLabelEdit *edtpmodel, *edtproductor, *edtpackage, *edtproductDate, *edtbatchprice, *edtsellprice, *edtmemo;
    QDateEdit* EndTime;
    QPushButton *BtnSubmit, *BtnClose, *btnhelp;
    int modalResult = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TKestLabelEdit* AddEdit(const char* name, const QString& label, int maxLength, bool digits);
    bool shown_ = false;
};
