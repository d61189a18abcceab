#pragma once
// TStock_QuickAddForm: stock lines typed or pasted into a grid and added
// to the stock without an in-stock order.
#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/models/stock_models.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TExcelGrid;

namespace stock {

struct QuickRows {
    QList<TModelsimpleIC> lines;
    QList<int> gridRows;  // the grid row of each line
    QString logText;      // the first 20 valid rows
    int total = 0;
};
// Valid rows: a model and a number quantity; with `multiply`, the quantity
// times the packaging when that is a number ("3k" counts 3).
QuickRows QuickRowsFrom(const QList<QStringList>& rows, bool multiply);

}  // namespace stock

class TStock_QuickAddForm : public Tbaseform {
    Q_OBJECT
public:
    explicit TStock_QuickAddForm(QWidget* parent = nullptr);
    Q_INVOKABLE void ClearQuickaddGrid();
    void btnsaveClick();
    // Pastes at the current cell; what goes beyond the limit is cut off.
    void Paste();

    static constexpr int kMaxRows = 65000;

    QLabel* lblnote;
    QCheckBox *chkmultiply, *chkcheckdump;
    TExcelGrid* QuickaddGrid;
    QPushButton *btnsave, *btncancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CutToLimit();
};
