/*
 * An entry field that carries its caption along. The caption is a sibling of the field, not its
 * child, so it can lie outside the field's rectangle; Qt therefore does not move, hide or disable
 * it with the field, and the event handlers here pass those changes on. Whatever affects the
 * position ends in placeLabel(). The label is held by a guarded pointer, since the common parent
 * may destroy it first.
 */
#include "CorvaClient/foundation/controls/kest_label_edit.h"

#include <QEvent>
#include <QStyle>

TBlabel::TBlabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    // A caption is painted on its parent beneath the fields: it never takes
    // a click meant for the field beside it, and a label still without text
    // (a field whose caption the window places itself) spans nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    adjustSize();
}

// QLabel::setText is not virtual: a call through a QLabel pointer skips the size adjustment.
void TBlabel::setText(const QString& text) {
    QLabel::setText(text);
    adjustSize();
}

TKestLabelEdit::TKestLabelEdit(QWidget* parent) : TMyedit(parent), m_label(new TBlabel(parent)) {
    m_label->setBuddy(this);
    m_label->installEventFilter(this);
    m_label->lower();
    placeLabel();
}

TKestLabelEdit::~TKestLabelEdit() {
    // The parent owns the label, so without this it would outlive a field deleted alone. If the
    // parent has already destroyed it, the pointer is null and the delete does nothing.
    delete m_label.data();
}

void TKestLabelEdit::setLabelPosition(TLabelPosition position) {
    m_position = position;
    placeLabel();
}

void TKestLabelEdit::setLabelSpacing(int spacing) {
    m_spacing = spacing;
    placeLabel();
}

void TKestLabelEdit::moveEvent(QMoveEvent* event) {
    TMyedit::moveEvent(event);
    placeLabel();
}

void TKestLabelEdit::resizeEvent(QResizeEvent* event) {
    TMyedit::resizeEvent(event);
    placeLabel();
}

void TKestLabelEdit::showEvent(QShowEvent* event) {
    TMyedit::showEvent(event);
    if (m_label) m_label->show();
}

void TKestLabelEdit::hideEvent(QHideEvent* event) {
    TMyedit::hideEvent(event);
    // Only an explicit hide of the field; a closing window hides both.
    if (m_label && isHidden()) m_label->hide();
}

void TKestLabelEdit::changeEvent(QEvent* event) {
    TMyedit::changeEvent(event);
    if (!m_label) return;
    switch (event->type()) {
        case QEvent::ParentChange:
            m_label->setParent(parentWidget());
            // setParent() hides a widget, so the label has to be shown again. Without a parent it
            // stays hidden, as it would otherwise appear as a window of its own.
            m_label->setVisible(parentWidget() != nullptr && !isHidden());
            placeLabel();
            break;
        case QEvent::EnabledChange:
            m_label->setEnabled(isEnabled());
            break;
        case QEvent::LayoutDirectionChange:
            m_label->setLayoutDirection(layoutDirection());
            placeLabel();
            break;
        default:
            break;
    }
}

bool TKestLabelEdit::eventFilter(QObject* watched, QEvent* event) {
    // A new caption text resizes the label, and its place depends on its size. placeLabel() only
    // moves it, so this does not loop.
    if (watched == m_label && event->type() == QEvent::Resize) placeLabel();
    return TMyedit::eventFilter(watched, event);
}

// Works in the parent's coordinates, which field and label share. For a field at (100, 50) of 80 x
// 20, a 40 x 14 label and spacing 3, lpAbove gives (100, 33), or x = 140 when the text is
// right-aligned; lpLeft gives (57, 53).
void TKestLabelEdit::placeLabel() {
    if (!m_label) return;
    const QRect field = geometry();
    const QSize label = m_label->size();
    int x = field.left();
    int y = field.top();
    switch (m_position) {
        case lpAbove:
        case lpBelow: {
            // Resolves the alignment for the layout direction, so in a right-to-left window a
            // leading alignment puts the caption at the right edge.
            Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
            if (align & Qt::AlignRight)
                x = field.left() + field.width() - label.width();
            else if (align & Qt::AlignHCenter)
                x = field.left() + (field.width() - label.width()) / 2;
            y = m_position == lpAbove ? field.top() - label.height() - m_spacing
                                      : field.top() + field.height() + m_spacing;
            break;
        }
        case lpLeft:
            x = field.left() - label.width() - m_spacing;
            y = field.top() + (field.height() - label.height()) / 2;
            break;
        case lpRight:
            x = field.left() + field.width() + m_spacing;
            y = field.top() + (field.height() - label.height()) / 2;
            break;
    }
    m_label->move(x, y);
}
