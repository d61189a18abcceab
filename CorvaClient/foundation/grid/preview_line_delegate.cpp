/*
 * Paints a cell as two stacked halves: the upper goes to the standard delegate, the lower gets a
 * background and its slice of the preview text. Every cell of a row draws the same text from the
 * same origin, clipped to its own lower half, so the slices join up. Rows must be given the height
 * from RowHeight for both lines to fit.
 */
#include "CorvaClient/foundation/grid/preview_line_delegate.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace {
constexpr int kTextMargin = 4;
}

PreviewLineDelegate::PreviewLineDelegate(QTableView* view, int previewColumn)
    : QStyledItemDelegate(view), view_(view), previewColumn_(previewColumn) {}

int PreviewLineDelegate::RowHeight() const {
    // A font height of 14 gives 34, so 17 for each half.
    return 2 * view_->fontMetrics().height() + 6;
}

void PreviewLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const int lineHeight = option.rect.height() / 2;
    QStyleOptionViewItem first = option;
    first.rect.setHeight(lineHeight);
    // The second line under the cell: the row's colour, or the selection's.
    const QRect second(option.rect.left(), option.rect.top() + lineHeight, option.rect.width(),
                       option.rect.height() - lineHeight);
    QStyleOptionViewItem under = option;
    // Fetches the row's own background from the model, which the option passed in does not hold
    // yet.
    initStyleOption(&under, index);
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(second, selected ? option.palette.highlight() : under.backgroundBrush.style() != Qt::NoBrush
                                                                          ? under.backgroundBrush
                                                                          : option.palette.base());
    QStyledItemDelegate::paint(painter, first, index);
    if (previewColumn_ < 0) return;
    const QString text = index.sibling(index.row(), previewColumn_).data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    // The line starts at the row's left edge, wherever the view is scrolled.
    const int rowLeft = -view_->horizontalHeader()->offset();
    painter->save();
    painter->setClipRect(second);
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    // Scrolled right by 120, the text starts at -120 + 4 = -116, left of the viewport.
    const QRect line(rowLeft + kTextMargin, second.top(), view_->horizontalHeader()->length(), second.height());
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    painter->restore();
}
