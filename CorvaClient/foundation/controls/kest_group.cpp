/*
 * A group box drawn by hand: a one-pixel frame with a caption on its top edge. The setters for
 * colour, caption and 3-D look store the value, and each then updates what depends on it: the
 * contents margins that keep a layout off the frame, the shortcut grabbed for the caption, and the
 * picture. Mouse presses and releases pass through a click tracker, which decides when clicked()
 * is emitted.
 */
#include "CorvaClient/foundation/controls/kest_group.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include "CorvaClient/foundation/controls/ui_style.h"

Tkestgroup::Tkestgroup(QWidget* parent) : QWidget(parent) {
    controls::InstallFontSubstitutions();
    resize(185, 105);
    updateChildArea();
}

void Tkestgroup::setBordercolor(const QColor& color) {
    m_borderColor = color;
    setCtl3D(false);
    update();
}

void Tkestgroup::setCaption(const QString& caption) {
    m_caption = caption;
    updateAccelerator();
    updateChildArea();
    update();
}

void Tkestgroup::setCtl3D(bool on) {
    m_ctl3D = on;
    updateChildArea();
    update();
}

int Tkestgroup::captionHeight() const {
    return fontMetrics().height();
}

bool Tkestgroup::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_shortcutId) {
        // The accelerator moves the focus to the first child that takes it.
        for (QWidget* child : findChildren<QWidget*>()) {
            if (child->isVisible() && child->isEnabled() && child->focusPolicy() != Qt::NoFocus) {
                child->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        }
        return true;
    }
    return QWidget::event(event);
}

void Tkestgroup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateChildArea();
    QWidget::changeEvent(event);
}

void Tkestgroup::mousePressEvent(QMouseEvent* event) {
    m_clicks.press(event);
}

void Tkestgroup::mouseReleaseEvent(QMouseEvent* event) {
    if (m_clicks.release(event, rect())) emit clicked();
}

// Qt sends this event in place of the second press, so the tracker is not told of that press.
void Tkestgroup::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void Tkestgroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = captionHeight();
    // The top line runs through the caption's middle: a 16-pixel font height puts it at y = 7.
    const QRect border(QPoint(0, h / 2 - 1), QPoint(width() - 1, height() - 1));
    if (m_ctl3D) {
        controls::FrameRect(painter, border.translated(1, 1), palette().color(QPalette::Light));
        // Drawn second, so the dark line wins where the two frames cross.
        controls::FrameRect(painter, border, palette().color(QPalette::Dark));
    } else {
        controls::FrameRect(painter, border, m_borderColor);
    }
    if (m_caption.isEmpty()) return;
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop;
    const int textWidth = fontMetrics().size(flags, m_caption).width();
    const int left = layoutDirection() == Qt::RightToLeft ? width() - 8 - textWidth : 8;
    const QRect captionRect(left, 0, textWidth, h);
    // Paints over the border behind the caption, which makes the gap, so it must follow the frame
    // and precede the text.
    painter.fillRect(captionRect, palette().color(backgroundRole()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, flags, m_caption);
}

void Tkestgroup::updateChildArea() {
    const int inset = m_ctl3D ? 2 : 1;
    setContentsMargins(inset, captionHeight(), inset, inset);
}

void Tkestgroup::updateAccelerator() {
    // The old key has to be released first, or it would stay grabbed after the caption changes. Id
    // 0 means that none is held; "&Name" grabs Alt+N.
    if (m_shortcutId != 0) releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (!key.isEmpty()) m_shortcutId = grabShortcut(key);
}
