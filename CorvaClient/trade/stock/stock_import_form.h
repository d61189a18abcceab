#pragma once
// TStockImportForm: stock lines from a spreadsheet (.xls) or CSV file in
// the fixed twelve-column layout; refused rows go to "StockError.txt".
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/models/stock_models.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace stock {

struct ImportRows {
    QList<TModelsimpleIC> lines;
    QStringList refused;  // "第%d行，型号为空" / "第%d行，数量为空"
    int total = 0;
};
// The data rows of a table with at least twelve columns.
ImportRows RowsFromTable(const QList<QStringList>& rows);

}  // namespace stock

class TStockImportForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TStockImportForm(QWidget* parent = nullptr);
    void btnokClick();
    void DownloadTemplate();
    // The template's file name, asked for by a save dialog unless a test sets it.
    std::function<QString()> askTemplateFile;
    // Where "StockError.txt" goes: the program's folder.
    QString errorFolder;

    QLineEdit* edtpath;
    QPushButton *btnbrowse, *btnok, *btnclose;

protected:
    void showEvent(QShowEvent* event) override;
};
