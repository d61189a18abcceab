/*
 * A single-line entry field that paints its own flat background and frame and can limit typing to
 * a number. A key press is first reported through keyDown; a typed character then passes the digit
 * filter and OnPress, and only what survives them reaches QLineEdit. Text set by code does not
 * take that path, so switching the digit mode looks at the whole text again. Focus, mouse and
 * palette events mostly update state and request a repaint, and painting derives the colour from
 * that state.
 */
#include "CorvaClient/foundation/controls/my_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>

#include "CorvaClient/foundation/controls/ui_style.h"

namespace {

// The character a key press types, or QChar() for keys that only move or
// edit. Delete types nothing on the platform the windows were made for.
QChar TypedCharacter(const QKeyEvent* event) {
    // Backspace does carry a character, '\b', so it counts as typed and goes through filterDigit
    // and OnPress.
    if (event->text().size() != 1 || event->key() == Qt::Key_Delete) return {};
    return event->text().front();
}

// Enter and Escape belong to the dialog (default and cancel buttons) before
// the field sees them, so the digit filter never swallows them.
bool IsDialogKey(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

// The whole text must parse in the C locale: "12.5" and "-7" pass, while "", "x1" and "12,5" do
// not.
bool IsNumber(const QString& text) {
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

}  // namespace

TMyedit::TMyedit(QWidget* parent) : QLineEdit(parent) {
    controls::InstallFontSubstitutions();
    setFrame(false);
    // The field paints its own background; the standard panel is left clear
    // so that the flat colours and the transparent mode show.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    setTextMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
    setAttribute(Qt::WA_Hover);
    resize(121, 19);
    fitHeightToFont();
    connect(this, &QLineEdit::textChanged, this, &TMyedit::onTextChanged);
    // setPalette above already raises a PaletteChange, which followParentColor ignores while this
    // flag is set. The flag has to be cleared before the call below, which takes the parent's
    // colour for the first time.
    m_constructing = false;
    followParentColor();
}

void TMyedit::setColorFocused(const QColor& color) {
    m_colorFocused = color;
    update();
}

void TMyedit::setBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

void TMyedit::setColorFlat(const QColor& color) {
    m_colorFlat = color;
    m_parentColor = false;
    update();
}

void TMyedit::setDisableRightButton(bool disable) {
    m_disableRightButton = disable;
}

void TMyedit::setEditTransparent(bool transparent) {
    m_transparent = transparent;
    update();
}

void TMyedit::setShowBorder(bool show) {
    m_showBorder = show;
    update();
}

void TMyedit::setMustDigital(bool digital) {
    // Setting the same mode again must leave the text alone, whatever setText has put there.
    if (digital == m_digital) return;
    if (!text().isEmpty() && !IsNumber(text())) clear();
    m_digital = digital;
    // Composed input would bypass the character filter.
    setAttribute(Qt::WA_InputMethodEnabled, !digital);
}

void TMyedit::setAutoEnterDown(bool on) {
    m_autoEnterDown = on;
}

bool TMyedit::isIdle() const {
    return !hasFocus() && !m_mouseInControl;
}

// Transparency wins over the rest, and without a border focus and hover no longer matter; only the
// bordered field switches between the flat and the focused colour.
QColor TMyedit::backgroundColor() const {
    if (m_transparent) return Qt::transparent;
    if (!m_showBorder) return m_color;
    return isIdle() ? m_colorFlat : m_colorFocused;
}

QSize TMyedit::sizeHint() const {
    return {121, fontMetrics().height() + 2 * kFrameWidth};
}

// Judges the key against the text that remains once the selection is replaced. With ".5" selected
// in "1.5" the caret is 1 and rest is "1", so a new point is allowed and gives "1.".
QChar TMyedit::filterDigit(QChar key) const {
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    QString rest = text();
    if (hasSelectedText()) rest.remove(selectionStart(), selectedText().size());

    const QChar none;
    if (key == u'\b') return key;
    if (key == u'.') return (caret == 0 || rest.contains(u'.')) ? none : key;
    if (key == u'-') return (rest.contains(u'-') || caret != 0) ? none : key;
    if (key == u'0') {
        if (caret == 0 && !rest.isEmpty()) return none;                  // no zero in front of a number
        if (rest.startsWith(u'0') && !rest.contains(u'.')) return none;  // no second zero after a leading zero
        return key;
    }
    return (key >= u'1' && key <= u'9') ? key : none;
}

void TMyedit::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), event->modifiers());

    const QChar typed = TypedCharacter(event);
    if (typed.isNull() || (m_digital && IsDialogKey(event))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = typed;
    if (m_digital) key = filterDigit(key);
    if (!key.isNull() && OnPress) OnPress(this, key);

    if (key.isNull()) {
        event->accept();
    } else if (key == typed) {
        QLineEdit::keyPressEvent(event);
    } else {
        // A replaced character is inserted directly, since the event still carries the one that
        // was typed. insert() also replaces the selection, and a control character inserts
        // nothing.
        if (key.isPrint()) insert(QString(key));
        event->accept();
    }
}

void TMyedit::focusInEvent(QFocusEvent* event) {
    // Entering a field never selects its text, also not by Tab.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(event->reason() == Qt::MouseFocusReason ? event : &plain);
    update();
}

void TMyedit::focusOutEvent(QFocusEvent* event) {
    // Opening a popup or switching windows is only a pause, so a half-typed "12." stays as it is
    // then.
    const bool leavesField = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    // Must come before QLineEdit::focusOutEvent, which emits editingFinished: its receivers then
    // read "12.0" for "12." and "0" for a blank field.
    if (m_digital && leavesField) {
        if (text().endsWith(u'.'))
            setText(text() + u'0');
        else if (text().trimmed().isEmpty())
            setText(QStringLiteral("0"));
    }
    QLineEdit::focusOutEvent(event);
    update();
}

void TMyedit::enterEvent(QEnterEvent* event) {
    if (QApplication::activeWindow() != nullptr) {
        m_mouseInControl = true;
        update();
    }
    QLineEdit::enterEvent(event);
}

void TMyedit::leaveEvent(QEvent* event) {
    m_mouseInControl = false;
    update();
    QLineEdit::leaveEvent(event);
}

void TMyedit::mousePressEvent(QMouseEvent* event) {
    if (!controls::SwallowRightButton(m_disableRightButton, event)) QLineEdit::mousePressEvent(event);
}

void TMyedit::contextMenuEvent(QContextMenuEvent* event) {
    if (!controls::SwallowRightButton(m_disableRightButton, event)) QLineEdit::contextMenuEvent(event);
}

void TMyedit::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::EnabledChange:
            // Read from the application's palette, because the field's own Base was made
            // transparent in the constructor.
            m_color = QApplication::palette().color(isEnabled() ? QPalette::Base : QPalette::Button);
            update();
            break;
        case QEvent::FontChange:
            fitHeightToFont();
            break;
        case QEvent::ParentChange:
        case QEvent::PaletteChange:
            followParentColor();
            break;
        default:
            break;
    }
    QLineEdit::changeEvent(event);
}

void TMyedit::paintEvent(QPaintEvent* event) {
    if (!m_transparent) {
        QPainter painter(this);
        const QColor background = backgroundColor();
        painter.fillRect(rect(), background);
        if (m_showBorder) controls::DrawFlatFrame(painter, rect(), m_borderColor, background);
    }
    // QLineEdit draws the text last, over the fill and the frame.
    QLineEdit::paintEvent(event);
}

void TMyedit::followParentColor() {
    if (m_constructing || !m_parentColor || parentWidget() == nullptr) return;
    const QWidget* parent = parentWidget();
    m_colorFlat = parent->palette().color(parent->backgroundRole());
    update();
}

void TMyedit::fitHeightToFont() {
    resize(width(), fontMetrics().height() + 2 * kFrameWidth);
}

void TMyedit::onTextChanged(const QString& text) {
    const int length = int(text.size());
    static const QMetaMethod keyDownSignal = QMetaMethod::fromSignal(&TMyedit::keyDown);
    // Lengths are compared change by change: "ab" to "ab1234" grows by 4 and confirms itself, one
    // more typed character does not. m_lastLength is updated even with the feature off, so that
    // switching it on later compares with the current text.
    if (m_autoEnterDown && isSignalConnected(keyDownSignal) && length - m_lastLength >= 4)
        emit keyDown(Qt::Key_Return, Qt::NoModifier);
    m_lastLength = length;
}
