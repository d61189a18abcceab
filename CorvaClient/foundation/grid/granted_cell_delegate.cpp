/*
 * Decides at paint time whether a cell's text appears, asking MaySeeColumn for the listed fields
 * on each call.
 */
#include "CorvaClient/foundation/grid/granted_cell_delegate.h"

#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/grid/grid_layout.h"

#include <QTableView>

GrantedCellDelegate::GrantedCellDelegate(QTableView* view, QStringList rightFields)
    : QStyledItemDelegate(view), view_(view), rightFields_(std::move(rightFields)) {}

QString GrantedCellDelegate::ShownText(const QModelIndex& index) const {
    const QString field = GridColumnField(*view_, index.column());
    if (rightFields_.contains(field, Qt::CaseInsensitive) && !baseform::MaySeeColumn(field)) return {};
    return index.data(Qt::DisplayRole).toString();
}

void GrantedCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Must follow the base call, which fills option->text from the model and would otherwise put
    // the hidden text back.
    option->text = ShownText(index);
}
