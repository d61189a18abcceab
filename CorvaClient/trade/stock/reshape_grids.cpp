/*
 * Lays out the dialog in which stock rows are reshaped, with a source grid above and a target grid
 * below, and tests what was typed into a target row. Both grids take their columns in the order of
 * ReshapeFields(), so an index means the same field in either grid. The grids and buttons go back
 * through the reference parameters; close is already wired to reject the dialog, while save is
 * returned unconnected.
 */
#include "CorvaClient/trade/stock/reshape_grids.h"

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "remotedata/text/value_text.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

void BuildReshapeWindow(QDialog* dialog, const QString& caption, const QString& label, const QString& costTitle,
                        TExcelGrid*& source, TExcelGrid*& target, QPushButton*& save, QPushButton*& close) {
    dialog->setWindowTitle(caption);
    dialog->resize(900, 420);
    auto* layout = new QVBoxLayout(dialog);
    const QStringList titles = {"型号",    "品牌", "封装", "数量", "年份", "包装",
                                costTitle, "定价", "位置", "Mark", "备注", "供应商编码"};
    QStringList required = titles;
    // The starred titles are model, brand, package and quantity, the four cells IsCompleteTarget
    // tests.
    for (int i = 0; i < 4; ++i) required[i] += QLatin1Char('*');
    source = new TExcelGrid(dialog);
    source->setObjectName(QStringLiteral("ExcelGrid1"));
    SetupEntryGrid(source, titles, {3});
    // Only the quantity of a source row stays editable: the user says how much to take, not what
    // the part is.
    for (int c = 0; c < titles.size(); ++c)
        if (c != 3) {
            source->Columns()[c].SetReadOnly(true);
            source->Columns()[c].SetColor(ColorFromValue(15000804));
        }
    target = new TExcelGrid(dialog);
    target->setObjectName(QStringLiteral("ExcelGrid2"));
    SetupEntryGrid(target, required, {3, 6, 7});
    // Columns the user may not see are hidden, their values kept for the
    // new rows.
    for (TExcelGrid* grid : {source, target}) HideUnseenColumns(grid, ReshapeFields());
    auto* caption2 = new QLabel(label, dialog);
    save = new QPushButton(QStringLiteral("保存"), dialog);
    save->setObjectName(QStringLiteral("SaveBtn"));
    close = new QPushButton(QStringLiteral("关闭"), dialog);
    close->setObjectName(QStringLiteral("ResetBtn"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(source, 1);
    layout->addWidget(caption2);
    layout->addWidget(target, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

bool IsCompleteTarget(const QStringList& cells) {
    // value() gives an empty string past the end of the list, so a row with too few cells counts
    // as incomplete.
    for (int i = 0; i < 3; ++i)
        if (cells.value(i).trimmed().isEmpty()) return false;
    return IsFloatText(cells.value(3).trimmed().toStdString());
}

double CellNumber(const TExcelGrid& grid, int col, int row) {
    return StrToFloatOrZero(grid.GetCellText(col, row).trimmed().toStdString());
}

}  // namespace stock
