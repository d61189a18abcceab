#pragma once
// Tfrm_stockmerge: the selected rows above with the quantity to take from
// each, the one new row below. The stock query sends the merge.
#include "CorvaClient/foundation/models/stock_models.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QPushButton;
class TExcelGrid;

class Tfrm_stockmerge : public QDialog {
    Q_OBJECT
public:
    Tfrm_stockmerge(const QStringList& targetCells, const QList<QStringList>& sourceCells, QWidget* parent = nullptr);
    // The new row; set once saved.
    std::optional<TModelsimpleIC> tmpmodel;
    // The quantity to take from source row i, as entered.
    double TakenFrom(int i) const;
    void SaveBtnClick();

    TExcelGrid* ExcelGrid1;
    TExcelGrid* ExcelGrid2;
    QPushButton* SaveBtn;
    QPushButton* ResetBtn;
};
