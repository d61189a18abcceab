/*
 * Shows one of four stored pictures, chosen by mouse and enabled-state events, with the caption
 * drawn on top. The handlers pass their choice to showPicture, which records it in m_shown, fits
 * the size and paints; paintEvent only reads that state. Clicks are decided apart from the
 * pictures, by handing each press and release to m_clicks.
 */
#include "CorvaClient/foundation/controls/xiaokest_active_button.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

#include "CorvaClient/foundation/controls/ui_style.h"

Txiaokestactivebutton::Txiaokestactivebutton(QWidget* parent) : QWidget(parent) {
    controls::InstallFontSubstitutions();
    setAttribute(Qt::WA_Hover);
}

void Txiaokestactivebutton::setAutosize(bool on) {
    m_autosize = on;
    fitToPicture();
    update();
}

void Txiaokestactivebutton::setTransparent(bool on) {
    m_transparent = on;
    update();
}

void Txiaokestactivebutton::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void Txiaokestactivebutton::setPicture(Picture which, const QPixmap& picture) {
    m_pictures[int(which)] = picture;
    // A picture for another state must not resize the button now; showPicture fits it when its
    // turn comes.
    if (which == m_shown) fitToPicture();
    update();
}

void Txiaokestactivebutton::showPicture(Picture which) {
    m_shown = which;
    fitToPicture();
    // Unlike update(), repaint() paints a visible widget before returning, so the pressed picture
    // is on screen before the slots of mouseDown run.
    repaint();
}

void Txiaokestactivebutton::fitToPicture() {
    const QPixmap& picture = m_pictures[int(m_shown)];
    if (m_autosize && !picture.isNull() && size() != picture.size()) resize(picture.size());
}

void Txiaokestactivebutton::enterEvent(QEnterEvent* event) {
    // Without a mouse-over picture the one on show stays, so a button with just a normal picture
    // looks the same under the pointer.
    if (holdsImage(Picture::MouseEnter) && isEnabled()) showPicture(Picture::MouseEnter);
    QWidget::enterEvent(event);
}

void Txiaokestactivebutton::leaveEvent(QEvent* event) {
    if (holdsImage(Picture::Normal) && isEnabled()) showPicture(Picture::Normal);
    QWidget::leaveEvent(event);
}

void Txiaokestactivebutton::mousePressEvent(QMouseEvent* event) {
    m_clicks.press(event);
    // The base handler is not called, since it would ignore the event and pass the press on to the
    // parent.
    if (event->button() == Qt::LeftButton && holdsImage(Picture::MouseDown) && isEnabled())
        showPicture(Picture::MouseDown);
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

// The pointer is not looked at: after a release outside the button the
// mouse-over picture stays until the mouse leaves.
void Txiaokestactivebutton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (holdsImage(Picture::MouseEnter) && isEnabled())
            showPicture(Picture::MouseEnter);
        else
            showPicture(isEnabled() ? Picture::Normal : Picture::Disabled);
    }
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (m_clicks.release(event, rect())) emit clicked();
}

void Txiaokestactivebutton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        const bool useNormal = isEnabled() || !holdsImage(Picture::Disabled);
        // Enabling goes back to Normal even under the pointer; the mouse-over picture waits for
        // the next enter or left release.
        showPicture(useNormal ? Picture::Normal : Picture::Disabled);
    }
    QWidget::changeEvent(event);
}

void Txiaokestactivebutton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& picture = m_pictures[int(m_shown)];
    if (picture.isNull()) {
        painter.fillRect(rect(), palette().color(backgroundRole()));
    } else if (m_transparent && !picture.hasAlphaChannel()) {
        const QImage image = picture.toImage();
        // The mask goes on a copy, so the stored picture stays whole and switching transparent off
        // brings the masked pixels back.
        QPixmap cut = picture;
        // For a picture 24 pixels high the colour is read at (0, 23), and the pixels matching it
        // are not drawn.
        cut.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
        painter.drawPixmap(rect(), cut);
    } else {
        // Drawing into rect() stretches the picture when the button has another size, as it can
        // with autosize off.
        painter.drawPixmap(rect(), picture);
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}
