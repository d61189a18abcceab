// TExcelGridSync: an entry grid shown beside a main grid so that the two act as one table
// split in two. It follows the main grid's scrolling and current row and passes the rows
// inserted or deleted in it on to the main grid.
#pragma once

#include "CorvaClient/foundation/grid/excel_grid.h"

class TExcelGridSync : public TExcelGrid {
    Q_OBJECT

public:
    explicit TExcelGridSync(QWidget* parent = nullptr);

    TExcelGrid* Grid() const { return grid_.data(); }
    void SetGrid(TExcelGrid* value);

    void ApplyScrollInfo(Qt::Orientation Bar, int Max, int Mask, int Pos) override;
    void ShowScrollBars(bool Horz, bool Vert) override;

private:
    void MirrorColRowChanged();
    void MirrorDeleteRow(int ARow);
    void MirrorInsertRow(int ARow);

    QPointer<TExcelGrid> grid_;
};
