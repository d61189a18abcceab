#pragma once
// TQuotePriceOutputForm (导出询报价): writes inquiries with their offers,
// chosen by status, operator and period, to a comma-separated file, under
// the data rights of the inquiry list.
#include "CorvaClient/foundation/baseform/baseform.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;

class TQuotePriceOutputForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TQuotePriceOutputForm(QWidget* parent = nullptr);

    // The rows written, or -1.
    int Export();

    QDateEdit *date1, *date2;
    QComboBox *cbbstatus, *cbboperator;
    QPushButton *BtnSubmit, *BtnClose;
    std::function<QString()> askSaveFile;

protected:
    void showEvent(QShowEvent* event) override;
};
