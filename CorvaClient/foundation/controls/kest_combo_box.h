#pragma once
// The flat combo box with its own narrow arrow button. Editable boxes are the
// drop-down style with an entry line, the others the drop-down list style.
#include <QComboBox>

class TKestComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QColor ColorArrow READ ColorArrow WRITE setColorArrow)
    Q_PROPERTY(QColor ArrowBackground READ ArrowBackground WRITE setArrowBackground)
    Q_PROPERTY(QColor ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    static constexpr int kButtonWidth = 11;

    explicit TKestComboBox(QWidget* parent = nullptr);

    QColor ColorArrow() const { return m_arrowColor; }
    void setColorArrow(const QColor& color);
    QColor ArrowBackground() const { return m_arrowBackground; }
    void setArrowBackground(const QColor& color);
    QColor ColorBorder() const { return m_borderColor; }
    void setColorBorder(const QColor& color);
    // The box's own colour: text area, inner frame lines and the list.
    QColor Color() const;
    void setColor(const QColor& color);

    bool isDroppedDown() const { return m_droppedDown; }
    // The arrow button, in widget coordinates.
    QRect buttonRect() const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintListText(QPainter& painter);
    void paintButton(QPainter& painter);
    void fitLineEdit();

    QColor m_arrowColor{Qt::black};
    QColor m_arrowBackground{205, 236, 156};
    QColor m_borderColor{170, 223, 91};
    bool m_droppedDown = false;
};
