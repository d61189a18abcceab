#pragma once
// Draws the cells of the columns that need a data right empty for a user
// without it, while the data stays in the dataset for the window's own use
// (a cost price taken into a document line, for one).
#include <QStringList>
#include <QStyledItemDelegate>

class QTableView;

class GrantedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `rightFields`: the grid's columns (by field name) that need a right.
    GrantedCellDelegate(QTableView* view, QStringList rightFields);

    // The text the cell shows: its own, or nothing without the right.
    QString ShownText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QTableView* view_;
    QStringList rightFields_;
};
