#include "CorvaClient/foundation/controls/kest_combo_box.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "CorvaClient/foundation/controls/ui_style.h"

namespace {

// The five-pixel arrow: rows of 5, 3 and 1 pixels from its base line, which
// is its top when pointing down and its bottom when pointing up.
void FillArrow(QPainter& painter, int cx, int cy, bool up, const QColor& color) {
    for (int row = 0; row < 3; ++row) {
        const int y = up ? cy + 2 - row : cy + row;
        painter.fillRect(QRect(cx - 2 + row, y, 5 - 2 * row, 1), color);
    }
}

}  // namespace

TKestComboBox::TKestComboBox(QWidget* parent) : QComboBox(parent) {
    controls::InstallFontSubstitutions();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TKestComboBox::setColorArrow(const QColor& color) {
    m_arrowColor = color;
    update();
}

void TKestComboBox::setArrowBackground(const QColor& color) {
    m_arrowBackground = color;
    update();
}

void TKestComboBox::setColorBorder(const QColor& color) {
    m_borderColor = color;
    update();
}

QColor TKestComboBox::Color() const {
    return palette().color(QPalette::Base);
}

void TKestComboBox::setColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
    // The list shows in the box's colour too.
    QPalette listPalette = view()->palette();
    listPalette.setColor(QPalette::Base, color);
    view()->setPalette(listPalette);
    update();
}

QRect TKestComboBox::buttonRect() const {
    const int left = width() - kButtonWidth - 1;
    return {left, 0, width() - left, height()};
}

void TKestComboBox::showPopup() {
    m_droppedDown = true;
    update();
    QComboBox::showPopup();
}

void TKestComboBox::hidePopup() {
    QComboBox::hidePopup();
    m_droppedDown = false;
    update();
}

void TKestComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = Color();
    const QRect button = buttonRect();
    const QRect field(0, 0, button.left(), height());
    painter.fillRect(field, color);

    if (!isEditable())
        paintListText(painter);
    else if (m_droppedDown)
        controls::FrameRect(painter, QRect(QPoint(2, 2), QPoint(width() - kButtonWidth - 4, height() - 3)),
                            palette().color(QPalette::Window));

    controls::DrawFlatFrame(painter, field, m_borderColor, color);
    paintButton(painter);
}

// The selected item's text; while the box has the focus and is closed it
// stands on the highlight colour inside a highlight frame.
void TKestComboBox::paintListText(QPainter& painter) {
    const int right = width() - kButtonWidth - 5;
    const QRect cell(QPoint(3, 3), QPoint(right - 1, height() - 4));
    const bool focusLook = hasFocus() && !m_droppedDown;
    QColor textColor = palette().color(QPalette::Text);
    if (focusLook) {
        const QColor highlight = palette().color(QPalette::Highlight);
        painter.fillRect(cell, highlight);
        controls::FrameRect(painter, cell, highlight);
        textColor = palette().color(QPalette::HighlightedText);
    }
    if (!isEnabled()) textColor = palette().color(QPalette::Disabled, QPalette::Text);
    painter.setPen(textColor);
    painter.setFont(font());
    const QRect textArea = cell.adjusted(2, 0, -1, 0);
    const QString text = fontMetrics().elidedText(currentText(), Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

void TKestComboBox::paintButton(QPainter& painter) {
    const QRect button = buttonRect();
    painter.fillRect(button, m_arrowBackground);
    controls::FrameRect(painter, button, m_borderColor);
    const int cx = button.left() + button.width() / 2;
    const int cy = button.top() + button.height() / 2 - 1;
    if (isEnabled()) {
        FillArrow(painter, cx, cy, m_droppedDown, m_arrowColor);
    } else {
        FillArrow(painter, cx + 1, cy + 1, m_droppedDown, Qt::white);
        FillArrow(painter, cx, cy, m_droppedDown, QColor(128, 128, 128));
    }
}

void TKestComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    fitLineEdit();
}

void TKestComboBox::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    fitLineEdit();
}

void TKestComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitLineEdit();
}

void TKestComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    update();
}

void TKestComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    update();
}

// The arrow button opens the list also in the editable style, where the
// standard box would look for its own, wider arrow.
void TKestComboBox::mousePressEvent(QMouseEvent* event) {
    if (isEditable() && event->button() == Qt::LeftButton && buttonRect().contains(event->position().toPoint())) {
        showPopup();
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

bool TKestComboBox::event(QEvent* event) {
    // Only a polished child is fully built and known as an entry line.
    if (event->type() == QEvent::ChildPolished) {
        auto* line = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child());
        if (line != nullptr && line == lineEdit()) {
            line->removeEventFilter(this);
            line->installEventFilter(this);
            fitLineEdit();
        }
    }
    return QComboBox::event(event);
}

// The standard box places its entry line again on several occasions;
// each time it is put back.
bool TKestComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) fitLineEdit();
    return QComboBox::eventFilter(watched, event);
}

// The entry line of the editable style sits inside the flat frame and left
// of the button, whatever geometry the style would give it.
void TKestComboBox::fitLineEdit() {
    QLineEdit* line = lineEdit();
    const QRect wanted(3, 3, width() - kButtonWidth - 8, height() - 6);
    if (line != nullptr && line->geometry() != wanted) line->setGeometry(wanted);
}
