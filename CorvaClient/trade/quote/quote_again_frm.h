#pragma once
// TQuoteAgainFrm (报价): records one offer against an inquiry.
#include "CorvaClient/foundation/baseform/baseform.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TQuoteAgainFrm : public Tbaseform {
    Q_OBJECT
public:
    explicit TQuoteAgainFrm(QWidget* parent = nullptr);

    QString quotepriceGuid;
    int quotetype = 0;
    int modalResult = 0;

    // True when the offer was stored; the dialog then closes.
    bool BtnSubmitClick();

    QLineEdit *edtprice, *edtremark, *edtcode, *edtlinkman, *edtphone;
    QToolButton* btnpick;
    QPushButton *BtnSubmit, *BtnClose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CodeChanged();
    bool shown_ = false;
};
