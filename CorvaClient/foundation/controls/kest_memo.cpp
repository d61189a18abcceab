/*
 * A multi-line text field that switches between a flat and a focused background as focus and mouse
 * come and go. Event handlers and setters change the state and call refresh(), which asks isIdle()
 * through backgroundColor() for the current colour and puts it in the viewport's palette. The
 * frame is painted separately, on the widget itself, after the standard painting.
 */
#include "CorvaClient/foundation/controls/kest_memo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>

#include "CorvaClient/foundation/controls/ui_style.h"

TKestMemo::TKestMemo(QWidget* parent) : QPlainTextEdit(parent) {
    controls::InstallFontSubstitutions();
    // The frame area is ours: the standard box only reserves its width.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrameWidth);
    setMidLineWidth(0);
    resize(185, 89);
    // Hovering a memo while another memo has the focus leaves it idle, so a
    // change of focus elsewhere can change this memo's look.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_mouseInControl) refresh();
    });
    refresh();
}

void TKestMemo::setUseAdvColors(bool use) {
    m_useAdvColors = use;
    setParentColor(use);
}

void TKestMemo::setAdvColorFocused(int percent) {
    // Out-of-range values are clamped: 130 is kept as 100.
    m_advColorFocused = qBound(0, percent, 100);
}

void TKestMemo::setAdvColorBorder(int percent) {
    m_advColorBorder = qBound(0, percent, 100);
}

void TKestMemo::setParentColor(bool parentColor) {
    m_parentColor = parentColor;
    if (parentColor && parentWidget() != nullptr) {
        // Written directly, because setColorFlat() would switch ParentColor off again. The colour
        // is copied once; a later change of the parent's palette is not followed.
        m_colorFlat = parentWidget()->palette().color(parentWidget()->backgroundRole());
        refresh();
    }
}

void TKestMemo::setColorFocused(const QColor& color) {
    m_colorFocused = color;
    refresh();
}

void TKestMemo::setColorBorder(const QColor& color) {
    m_colorBorder = color;
    refresh();
}

void TKestMemo::setColorFlat(const QColor& color) {
    m_colorFlat = color;
    m_parentColor = false;
    refresh();
}

void TKestMemo::setShowborders(bool show) {
    m_showBorders = show;
    refresh();
}

void TKestMemo::setDisablerightbutton(bool disable) {
    m_disableRightButton = disable;
}

// The focused memo is active. A hovered one is active too, unless the focus is in another memo, so
// two memos do not look active at once.
bool TKestMemo::isIdle() const {
    if (hasFocus()) return false;
    return !m_mouseInControl || qobject_cast<TKestMemo*>(QApplication::focusWidget()) != nullptr;
}

QColor TKestMemo::backgroundColor() const {
    return isIdle() ? m_colorFlat : m_colorFocused;
}

bool TKestMemo::event(QEvent* event) {
    // The base class goes first, since it draws its own frame in the same area and would cover
    // ours. The text is painted through the viewport's own paint events.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint) paintFrame();
    return handled;
}

void TKestMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    refresh();
}

void TKestMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    refresh();
}

void TKestMemo::enterEvent(QEnterEvent* event) {
    // Set before refresh(), which reads it through isIdle().
    m_mouseInControl = true;
    refresh();
    QPlainTextEdit::enterEvent(event);
}

void TKestMemo::leaveEvent(QEvent* event) {
    m_mouseInControl = false;
    refresh();
    QPlainTextEdit::leaveEvent(event);
}

void TKestMemo::mousePressEvent(QMouseEvent* event) {
    // A right press and the context menu arrive as separate events, so both handlers ask the
    // helper.
    if (!controls::SwallowRightButton(m_disableRightButton, event)) QPlainTextEdit::mousePressEvent(event);
}

void TKestMemo::contextMenuEvent(QContextMenuEvent* event) {
    if (!controls::SwallowRightButton(m_disableRightButton, event)) QPlainTextEdit::contextMenuEvent(event);
}

void TKestMemo::paintFrame() {
    QPainter painter(this);
    const QColor background = backgroundColor();
    // Without borders the outer line takes the flat colour, even while the inside shows the
    // focused one.
    controls::DrawFlatFrame(painter, rect(), m_showBorders ? m_colorBorder : m_colorFlat, background);
    const QScrollBar* vertical = verticalScrollBar();
    const QScrollBar* horizontal = horizontalScrollBar();
    if (vertical->isVisible() && horizontal->isVisible()) {
        // The bars sit in containers of their own.
        const int left = vertical->mapTo(this, QPoint(0, 0)).x();
        const int top = horizontal->mapTo(this, QPoint(0, 0)).y();
        // Fills the corner between the two bars, which neither covers: as wide as the vertical bar
        // and as high as the horizontal one.
        painter.fillRect(QRect(left, top, vertical->width(), horizontal->height()), background);
    }
}

void TKestMemo::refresh() {
    QPalette pal = viewport()->palette();
    const QColor background = backgroundColor();
    // Setting a palette sends change events and repaints, so it is skipped when the colour is
    // already right.
    if (pal.color(QPalette::Base) != background) {
        pal.setColor(QPalette::Base, background);
        viewport()->setPalette(pal);
    }
    // Frame and text area are separate widgets and each needs its own repaint; a new border colour
    // changes the frame alone.
    update();
    viewport()->update();
}
