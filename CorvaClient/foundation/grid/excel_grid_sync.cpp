#include "CorvaClient/foundation/grid/excel_grid_sync.h"

#include <QScrollBar>

TExcelGridSync::TExcelGridSync(QWidget* parent) : TExcelGrid(parent) {
    setObjectName(QStringLiteral("TExcelGridSync"));
    // These three slots carry the mirroring; a window must leave them alone.
    OnColRowChanged = [this](QObject*, int, int) { MirrorColRowChanged(); };
    OnDeleteRow = [this](QObject*, int row) { MirrorDeleteRow(row); };
    OnInsertRow = [this](QObject*, int row) { MirrorInsertRow(row); };
    ShowScrollBars(false, false);
}

void TExcelGridSync::SetGrid(TExcelGrid* value) {
    if (grid_.data() == value) return;
    grid_ = value;
    if (!value) return;
    value->SetSync(this);
    value->SetRowCount(RowCount());
}

void TExcelGridSync::ApplyScrollInfo(Qt::Orientation Bar, int /*Max*/, int Mask, int Pos) {
    if (Bar == Qt::Vertical && grid_ && (Mask & simPos)) grid_->SetVertOffset(Pos);
}

void TExcelGridSync::ShowScrollBars(bool, bool) {
    // A horizontal bar that cannot be used keeps the client as high as a main grid's
    // client under its own horizontal bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TExcelGridSync::MirrorColRowChanged() {
    if (grid_) grid_->SetRow(Row());
}

void TExcelGridSync::MirrorDeleteRow(int ARow) {
    if (grid_) grid_->DeleteRow(ARow);
}

void TExcelGridSync::MirrorInsertRow(int ARow) {
    if (!grid_) return;
    if (ARow == grid_->RowCount())
        grid_->AddRow();
    else
        grid_->InsertRow(ARow);
}
