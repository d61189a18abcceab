/*
 * Paints a flat button whose face and outline are drawn here, while its caption is a child QLabel.
 * Caption and size changes both end in centreLabel, which keeps the label in the middle. Enter and
 * leave switch m_hover, which paintEvent turns into an inner frame, and m_clicks decides from
 * press and release whether clicked is emitted.
 */
#include "CorvaClient/foundation/controls/xiaokest_button.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "CorvaClient/foundation/controls/ui_style.h"

QSize Txiaokestbutton::sizeHint() const {
    // A 40 by 12 label gives 56 by 20, raised to 66 by 23; an 80 by 12 label gives 96 by 23.
    return (m_label->sizeHint() + QSize(16, 8)).expandedTo(QSize(66, 23));
}

Txiaokestbutton::Txiaokestbutton(QWidget* parent) : QWidget(parent), m_label(new QLabel(this)) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The font is set before setCaption below, because adjustSize measures the text with it.
    m_label->setFont(controls::SongTiFont(9));
    m_label->setAutoFillBackground(false);
    // The label is part of the button's face: its clicks are the button's.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFontColor(m_labelColor);
    setCaption(QStringLiteral("按钮"));
    resize(66, 23);
}

// The label holds the caption; the button keeps no copy of its own.
QString Txiaokestbutton::Caption() const {
    return m_label->text();
}

void Txiaokestbutton::setCaption(const QString& caption) {
    m_label->setText(caption);
    // No layout manages the label, so it must take its new size here before centreLabel reads it.
    m_label->adjustSize();
    centreLabel();
}

void Txiaokestbutton::setFontColor(const QColor& color) {
    m_labelColor = color;
    QPalette pal = m_label->palette();
    // The disabled group is left alone, so a disabled button's caption does not take this colour.
    pal.setColor(QPalette::Active, QPalette::WindowText, color);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, color);
    m_label->setPalette(pal);
}

void Txiaokestbutton::setBordercolor(const QColor& color) {
    m_borderColor = color;
    update();
}

void Txiaokestbutton::setLinecolor(const QColor& color) {
    m_lineColor = color;
    update();
}

void Txiaokestbutton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    emit mouseEntered();
    QWidget::enterEvent(event);
}

void Txiaokestbutton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    emit mouseLeft();
    QWidget::leaveEvent(event);
}

void Txiaokestbutton::mousePressEvent(QMouseEvent* event) {
    m_clicks.press(event);
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void Txiaokestbutton::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    // Slots of mouseUp run before the click is decided, so clicked always comes after mouseUp.
    if (m_clicks.release(event, rect())) emit clicked();
}

void Txiaokestbutton::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this in place of the second press, so mouseDown and m_clicks.press are skipped for
    // it, while the release still arrives as usual.
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void Txiaokestbutton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centreLabel();
}

void Txiaokestbutton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    controls::FrameRect(painter, rect(), m_borderColor);
    if (m_hover) {
        // Two pixels wide, inside the outline.
        const QRect frame(1, 1, width() - 2, height() - 2);
        // On a 66 by 23 button the two frames measure 64 by 21 and 62 by 19, leaving the outline
        // visible.
        controls::FrameRect(painter, frame, m_lineColor);
        controls::FrameRect(painter, frame.adjusted(1, 1, -1, -1), m_lineColor);
    }
}

void Txiaokestbutton::centreLabel() {
    // A label wider than the button gets a negative x, such as 25 - 40 = -15, and is cut on both
    // sides.
    m_label->move(width() / 2 - m_label->width() / 2, height() / 2 - m_label->height() / 2);
}
