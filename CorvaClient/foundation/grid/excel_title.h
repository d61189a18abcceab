// TExcelTitle: the in-place editor of the entry grid. Text that the grid's own typing cannot
// take (Chinese through the input method, for one) is entered here; every change is written
// to the cell at once.
#pragma once

#include "CorvaClient/foundation/grid/excel_grid_types.h"

#include <QLineEdit>

class TExcelGrid;

class TExcelTitle : public QLineEdit {
    Q_OBJECT

public:
    explicit TExcelTitle(TExcelGrid* grid);

    TExcelGrid* Grid() const { return FGrid; }
    THorzAlign Alignment() const { return FAlignment; }
    void SetAlignment(THorzAlign value);
    int CellX = -1;
    int CellY = -1;

    void HideEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool CharAllowed(QChar ch);
    void WriteBack(const QString& text);

    TExcelGrid* FGrid;
    THorzAlign FAlignment = haLeft;
};
