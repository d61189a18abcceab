#pragma once
// Small buttons drawn at the right end of the cells of one grid column (the
// "+" and "…" a user clicks beside a company's code or a long text). A
// click on one reports the row and the button; elsewhere the cell behaves
// as any other.
#include <QStringList>
#include <QStyledItemDelegate>

class CellButtonsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellButtonsDelegate(QStringList captions, QObject* parent);

    // Where button `i` sits in a cell drawn in `cell`.
    QRect ButtonRect(const QRect& cell, int i) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void buttonClicked(int row, int button);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int ButtonAt(const QRect& cell, const QPoint& pos) const;
    QStringList captions_;
};
