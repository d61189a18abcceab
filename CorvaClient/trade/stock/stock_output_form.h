#pragma once
// TStock_OutputForm: the stock of chosen suppliers, or all of it, into CSV
// files in the own layout or a marketplace's upload layout.
#include "CorvaClient/foundation/baseform/baseform.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class TCodeChooser;

class TStock_OutputForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TStock_OutputForm(QWidget* parent = nullptr);
    void btnoutClick();
    // The file chosen in the save dialog, unless a test sets it.
    std::function<QString()> askFile;

    TCodeChooser* chooser;
    QCheckBox *chkEmpty, *chkallstock;
    QComboBox* FileTypebox;
    QPushButton* btnout;

protected:
    void showEvent(QShowEvent* event) override;
};
