#pragma once
// The flat single-line entry field of the client's windows.
#include <QLineEdit>

#include <functional>

class TMyedit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor ColorFocused READ ColorFocused WRITE setColorFocused)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(QColor ColorFlat READ ColorFlat WRITE setColorFlat)
    Q_PROPERTY(bool DisableRightButton READ DisableRightButton WRITE setDisableRightButton)
    Q_PROPERTY(bool EditTransparent READ EditTransparent WRITE setEditTransparent)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE setShowBorder)
    Q_PROPERTY(bool MustDigital READ MustDigital WRITE setMustDigital)
    Q_PROPERTY(bool AutoEnterDown READ AutoEnterDown WRITE setAutoEnterDown)

public:
    // Width of the flat frame on every side: one border line and two lines
    // in the background colour.
    static constexpr int kFrameWidth = 3;

    explicit TMyedit(QWidget* parent = nullptr);

    QColor ColorFocused() const { return m_colorFocused; }
    void setColorFocused(const QColor& color);
    QColor BorderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor ColorFlat() const { return m_colorFlat; }
    // Also stops ColorFlat from following the parent's colour.
    void setColorFlat(const QColor& color);
    bool DisableRightButton() const { return m_disableRightButton; }
    void setDisableRightButton(bool disable);
    bool EditTransparent() const { return m_transparent; }
    void setEditTransparent(bool transparent);
    bool ShowBorder() const { return m_showBorder; }
    void setShowBorder(bool show);
    bool MustDigital() const { return m_digital; }
    // A change of mode empties a text that is not a number.
    void setMustDigital(bool digital);
    bool AutoEnterDown() const { return m_autoEnterDown; }
    void setAutoEnterDown(bool on);

    // Neither focused nor under the mouse.
    bool isIdle() const;
    // The colour the field's background is painted in now.
    QColor backgroundColor() const;

    QSize sizeHint() const override;

    // Sees every typed character after the digit filter and before the field
    // does; it may replace the character or set it to QChar() to drop it.
    std::function<void(TMyedit* sender, QChar& key)> OnPress;

signals:
    // Every key pressed in the field; also raised with Key_Return when
    // AutoEnterDown is on and the text grew by 4 or more characters at once
    // (a paste or a bar-code scanner), so such input confirms itself.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QChar filterDigit(QChar key) const;
    void followParentColor();
    void fitHeightToFont();
    void onTextChanged(const QString& text);

    bool m_parentColor = true;
    QColor m_colorFocused{210, 238, 168};
    QColor m_borderColor{170, 223, 91};
    QColor m_colorFlat{Qt::white};
    // Background while no border is drawn: white, or the system colours of an
    // enabled or disabled field after the last change of the enabled state.
    QColor m_color{Qt::white};
    bool m_mouseInControl = false;
    bool m_disableRightButton = false;
    int m_lastLength = 0;
    bool m_transparent = false;
    bool m_showBorder = true;
    bool m_digital = false;
    bool m_autoEnterDown = false;
    bool m_constructing = true;
};
