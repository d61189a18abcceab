/*
 * Shows the rows to be merged and the one row they become, and collects what the user settles on.
 * The upper grid holds the source rows with editable quantities, the lower grid the new row.
 * SaveBtnClick checks and confirms the new row and leaves it in tmpmodel; the caller then reads it
 * and asks TakenFrom for each source row. Nothing is written to the database here.
 */
#include "CorvaClient/trade/stock/stock_merge_form.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/trade/stock/reshape_grids.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/stock/stock_common.h"

#include <QPushButton>

using namespace stock;

Tfrm_stockmerge::Tfrm_stockmerge(const QStringList& targetCells, const QList<QStringList>& sourceCells, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_stockmerge"));
    BuildReshapeWindow(this, QStringLiteral("库存合并"), QStringLiteral("  合并为"), QStringLiteral("成本价"),
                       ExcelGrid1, ExcelGrid2, SaveBtn, ResetBtn);
    // The target is exactly one row, so the grid must not add another by itself.
    ExcelGrid2->SetRowCount(1);
    ExcelGrid2->SetAutoAddRow(false);
    for (int c = 0; c < targetCells.size(); ++c) ExcelGrid2->SetCellText(c, 0, targetCells[c]);
    ExcelGrid1->SetRowCount(int(sourceCells.size()));
    for (int r = 0; r < sourceCells.size(); ++r)
        for (int c = 0; c < sourceCells[r].size(); ++c) ExcelGrid1->SetCellText(c, r, sourceCells[r][c]);
    connect(SaveBtn, &QPushButton::clicked, this, &Tfrm_stockmerge::SaveBtnClick);
}

// Column 3 is the quantity cell, and i counts in the order of the sourceCells given to the
// constructor.
double Tfrm_stockmerge::TakenFrom(int i) const {
    return CellNumber(*ExcelGrid1, 3, i);
}

void Tfrm_stockmerge::SaveBtnClick() {
    const QStringList cells = RowCells(*ExcelGrid2, 0);
    if (!IsCompleteTarget(cells)) {
        modules::ShowMessage(this, QStringLiteral("型号、品牌、封装为必填项"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return;
    }
    if (!modules::ShowMessage(this, QStringLiteral("请问您确定要保存吗?"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    TModelsimpleIC line = LineFromReshapeCells(cells);
    // The merged row is a new stock row, so it gets a key of its own.
    line.ICGUID = baseform::NewGuidText();
    tmpmodel = line;
    accept();
}
