#pragma once
// TQuotePriceImportForm (导入询报价): reads inquiries with their offers
// from an .xls workbook or a .csv file in the template's 18 columns.
#include "CorvaClient/foundation/baseform/baseform.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TQuotePriceImportForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TQuotePriceImportForm(QWidget* parent = nullptr);

    // Imports the named file; the rows stored, or -1 when nothing was read.
    int Import();
    bool WriteTemplate(const QString& fileName);

    QLineEdit* edtfile;
    QPushButton *btnbrowse, *BtnSubmit, *BtnClose;
    QLabel* lbltemplate;
    // The file names the dialogs ask for; tests answer them.
    std::function<QString()> askOpenFile, askSaveFile;

protected:
    void showEvent(QShowEvent* event) override;
};
