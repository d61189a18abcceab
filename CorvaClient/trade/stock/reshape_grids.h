#pragma once
// The two twelve-column grids the merge and split windows share, and the
// test a target row must pass.
#include <QString>
#include <QStringList>

class QDialog;
class QPushButton;
class TExcelGrid;

namespace stock {

// Builds the window's grids, label and buttons into `dialog`.
void BuildReshapeWindow(QDialog* dialog, const QString& caption, const QString& label, const QString& costTitle,
                        TExcelGrid*& source, TExcelGrid*& target, QPushButton*& save, QPushButton*& close);
// Model, brand and package filled and a number quantity.
bool IsCompleteTarget(const QStringList& cells);
double CellNumber(const TExcelGrid& grid, int col, int row);

}  // namespace stock
