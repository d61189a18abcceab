/*
 * Declares a text field whose look follows from three stored colours and two conditions, keyboard
 * focus and mouse hover. The background is not stored but worked out on demand by
 * backgroundColor(), so a change to any of these inputs has to be followed by refresh() to become
 * visible.
 */
#pragma once
// The flat multi-line entry field.
#include <QPlainTextEdit>

class TKestMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(bool UseAdvColors READ UseAdvColors WRITE setUseAdvColors)
    Q_PROPERTY(int AdvColorFocused READ AdvColorFocused WRITE setAdvColorFocused)
    Q_PROPERTY(int AdvColorBorder READ AdvColorBorder WRITE setAdvColorBorder)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    Q_PROPERTY(QColor ColorFocused READ ColorFocused WRITE setColorFocused)
    Q_PROPERTY(QColor ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(QColor ColorFlat READ ColorFlat WRITE setColorFlat)
    Q_PROPERTY(bool showborders READ showborders WRITE setShowborders)
    Q_PROPERTY(bool disablerightbutton READ disablerightbutton WRITE setDisablerightbutton)

public:
    // Handed to the base class as line width, which keeps the viewport clear of the painted frame:
    // without scroll bars, a 185 x 89 memo leaves 179 x 83 for it.
    static constexpr int kFrameWidth = 3;

    explicit TKestMemo(QWidget* parent = nullptr);

    bool UseAdvColors() const { return m_useAdvColors; }
    // Also sets ParentColor to the same value.
    void setUseAdvColors(bool use);
    // Kept for the window definitions; they change no colour. 0 ... 100.
    int AdvColorFocused() const { return m_advColorFocused; }
    void setAdvColorFocused(int percent);
    int AdvColorBorder() const { return m_advColorBorder; }
    void setAdvColorBorder(int percent);
    bool ParentColor() const { return m_parentColor; }
    // Turning it on copies the parent's colour into ColorFlat.
    void setParentColor(bool parentColor);
    QColor ColorFocused() const { return m_colorFocused; }
    void setColorFocused(const QColor& color);
    QColor ColorBorder() const { return m_colorBorder; }
    void setColorBorder(const QColor& color);
    QColor ColorFlat() const { return m_colorFlat; }
    // Also turns ParentColor off, since the colour is now the memo's own.
    void setColorFlat(const QColor& color);
    bool showborders() const { return m_showBorders; }
    void setShowborders(bool show);
    bool disablerightbutton() const { return m_disableRightButton; }
    void setDisablerightbutton(bool disable);

    // True when the memo shows ColorFlat, false when it shows ColorFocused.
    bool isIdle() const;
    QColor backgroundColor() const;

protected:
    // Paints the frame after the base class has handled a paint event.
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintFrame();
    void refresh();

    bool m_useAdvColors = false;
    int m_advColorFocused = 10;
    int m_advColorBorder = 50;
    // On from the start, but the constructor copies no colour: ColorFlat keeps its default until
    // setParentColor(true) runs on a memo with a parent.
    bool m_parentColor = true;
    QColor m_colorFocused{Qt::white};
    QColor m_colorBorder{160, 150, 131};
    QColor m_colorFlat{235, 234, 225};
    // Kept by enterEvent() and leaveEvent(); isIdle() and the focus connection read it.
    bool m_mouseInControl = false;
    bool m_showBorders = true;
    bool m_disableRightButton = true;
};
