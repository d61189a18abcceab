/*
 * Shows one stock row in an upper grid and the rows it is to be split into in a lower one. The
 * dialog stores nothing itself: SaveBtnClick checks the input and accepts, and the results are
 * then read through Targets, Taken, SourceCells and LogPieces. These read the grids afresh on each
 * call, so the dialog must still exist when they are used.
 */
#include "CorvaClient/trade/stock/stock_split_form.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/trade/stock/reshape_grids.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/stock/stock_common.h"

#include <QPushButton>

using namespace stock;

// BuildReshapeWindow has to come first, as it sets the grid and button pointers used below. The
// source cells must be in the upper grid's column order.
Tfrm_stocksplit::Tfrm_stocksplit(const QStringList& sourceCells, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_stocksplit"));
    BuildReshapeWindow(this, QStringLiteral("库存拆分"), QStringLiteral("  拆分为"), QStringLiteral("进价"), ExcelGrid1,
                       ExcelGrid2, SaveBtn, ResetBtn);
    ExcelGrid1->SetRowCount(1);
    ExcelGrid1->SetAutoAddRow(false);
    for (int c = 0; c < sourceCells.size(); ++c) ExcelGrid1->SetCellText(c, 0, sourceCells[c]);
    ExcelGrid2->SetRowCount(2);
    ExcelGrid2->SetAutoAddRow(true);
    connect(SaveBtn, &QPushButton::clicked, this, &Tfrm_stocksplit::SaveBtnClick);
}

// Each row is completed from the source row before it is tested, and incomplete rows are left out.
// Every call makes new GUIDs, so a caller that needs them to stay the same must keep one result.
QList<TModelsimpleIC> Tfrm_stocksplit::Targets() const {
    QList<TModelsimpleIC> lines;
    for (int r = 0; r < ExcelGrid2->RowCount(); ++r) {
        const QStringList cells = WithUnseenFrom(RowCells(*ExcelGrid2, r), SourceCells());
        if (!IsCompleteTarget(cells)) continue;
        TModelsimpleIC line = LineFromReshapeCells(cells);
        line.ICGUID = baseform::NewGuidText();
        lines << line;
    }
    return lines;
}

double Tfrm_stocksplit::Taken() const {
    return CellNumber(*ExcelGrid1, 3, 0);
}

QStringList Tfrm_stocksplit::SourceCells() const {
    return RowCells(*ExcelGrid1, 0);
}

// All values of one arg() call are filled in together, so a "%2" typed in a memo stays text and is
// not replaced.
QString Tfrm_stocksplit::LogPieces() const {
    QString pieces;
    for (const TModelsimpleIC& t : Targets())
        pieces += QStringLiteral("%1,%2,%3,%4, %5,%6,%7,%8, ")
                      .arg(t.PModel, t.PProductor, t.PPackage, baseform::SqlF2(t.PQuantity), t.PProductDate,
                           t.Packaging, baseform::SqlF2(t.PCostPrice), baseform::SqlF2(t.PPrice)) +
                  QStringLiteral("%1,%2,%3,%4;").arg(t.StoreLocation, t.Marking, t.PMemo, t.CompanyCode);
    return pieces;
}

void Tfrm_stocksplit::SaveBtnClick() {
    // The row count is tested first so that row 0 is not read from an empty grid. The first row
    // must be complete by itself, before anything is filled in from the source.
    if (ExcelGrid2->RowCount() == 0 || !IsCompleteTarget(RowCells(*ExcelGrid2, 0))) {
        modules::ShowMessage(this, QStringLiteral("型号、品牌、封装、数量为必填项"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return;
    }
    if (!modules::ShowMessage(this, QStringLiteral("请问您确定要保存吗?"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    if (Targets().isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("请正确输入拆分为的产品信息"), QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return;
    }
    accept();
}
