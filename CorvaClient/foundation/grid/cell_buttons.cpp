/*
 * Paints a row of push buttons over the right end of a cell and turns mouse releases on them into
 * a signal with row and button number. Painting and hit testing both go through ButtonRect, so a
 * button reacts exactly where it is drawn. The buttons are only painted, not widgets, and keep no
 * pressed state.
 */
#include "CorvaClient/foundation/grid/cell_buttons.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

CellButtonsDelegate::CellButtonsDelegate(QStringList captions, QObject* parent)
    : QStyledItemDelegate(parent), captions_(std::move(captions)) {}

QRect CellButtonsDelegate::ButtonRect(const QRect& cell, int i) const {
    // Square buttons as high as the row, the last one at the right edge.
    const int side = std::max(cell.height() - 2, 8);
    // With two captions, a height of 22 and a right edge of 99, the side is 20: button 1 spans 79
    // to 98 and button 0 spans 58 to 77, with one pixel between them.
    const int right = cell.right() - 1 - (captions_.size() - 1 - i) * (side + 1);
    return QRect(right - side + 1, cell.top() + 1, side, side);
}

void CellButtonsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem text = option;
    // The text ends left of the first button, so a long one is not hidden beneath the buttons.
    text.rect.setRight(ButtonRect(option.rect, 0).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    for (int i = 0; i < captions_.size(); ++i) {
        QStyleOptionButton button;
        button.rect = ButtonRect(option.rect, i);
        button.text = captions_[i];
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }
}

int CellButtonsDelegate::ButtonAt(const QRect& cell, const QPoint& pos) const {
    for (int i = 0; i < captions_.size(); ++i)
        if (ButtonRect(cell, i).contains(pos)) return i;
    return -1;
}

bool CellButtonsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        const int button = ButtonAt(option.rect, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (button >= 0) {
            // Press and double click are taken without a signal, so that one click reports once
            // and the base class does not act on it too.
            if (type == QEvent::MouseButtonRelease) emit buttonClicked(index.row(), button);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
