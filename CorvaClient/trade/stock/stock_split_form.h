#pragma once
// Tfrm_stocksplit: one stock row above with the quantity to take, the new
// rows below. The stock query sends the split as one batch.
#include "CorvaClient/foundation/models/stock_models.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class TExcelGrid;

class Tfrm_stocksplit : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_stocksplit(const QStringList& sourceCells, QWidget* parent = nullptr);
    // The new rows that qualify (model, brand, package and a number quantity).
    QList<TModelsimpleIC> Targets() const;
    double Taken() const;
    QStringList SourceCells() const;
    // The new rows as the operation log keeps them.
    QString LogPieces() const;
    void SaveBtnClick();

    TExcelGrid* ExcelGrid1;
    TExcelGrid* ExcelGrid2;
    QPushButton* SaveBtn;
    QPushButton* ResetBtn;
};
