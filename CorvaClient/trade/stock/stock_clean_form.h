#pragma once
// TStock_CleanForm: deletes the whole stock, or the rows written within a
// period, optionally of chosen suppliers only.
#include "CorvaClient/foundation/baseform/baseform.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class TCodeChooser;

class TStock_CleanForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TStock_CleanForm(QWidget* parent = nullptr);
    void btncleanClick();

    QDateEdit *dtpfrom, *dtpto;
    QCheckBox* chkall;
    TCodeChooser* chooser;
    QPushButton* btnclean;

protected:
    void showEvent(QShowEvent* event) override;
};
