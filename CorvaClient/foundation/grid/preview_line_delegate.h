#pragma once
// Draws a list grid's rows on two lines: the cells on the first, and under
// them, across the whole row, the text of one field (a plan's content under
// its title, owner and date). Each cell draws the piece of that second line
// that falls inside it, so the line reads on across the columns.
#include <QStyledItemDelegate>

class QTableView;

class PreviewLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `previewColumn`: the model column whose text goes on the second line.
    PreviewLineDelegate(QTableView* view, int previewColumn);

    void SetPreviewColumn(int column) { previewColumn_ = column; }
    // The height of a row of two lines in the view's font.
    int RowHeight() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTableView* view_;
    int previewColumn_;
};
