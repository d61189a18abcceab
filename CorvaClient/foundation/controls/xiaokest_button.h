#pragma once
// A flat text button with a coloured outline and a frame shown while the
// mouse is over it ("打印快递单" of the customer list and the sales order).
#include <QWidget>

#include "CorvaClient/foundation/controls/click_tracker.h"

class QLabel;

class Txiaokestbutton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QColor bordercolor READ bordercolor WRITE setBordercolor)
    Q_PROPERTY(QColor linecolor READ linecolor WRITE setLinecolor)

public:
    explicit Txiaokestbutton(QWidget* parent = nullptr);

    QString Caption() const;
    void setCaption(const QString& caption);
    QColor fontColor() const { return m_labelColor; }
    void setFontColor(const QColor& color);
    // Colour of the outline.
    QColor bordercolor() const { return m_borderColor; }
    void setBordercolor(const QColor& color);
    // Colour of the hover frame.
    QColor linecolor() const { return m_lineColor; }
    void setLinecolor(const QColor& color);

    // Its caption with a margin, never smaller than the designed 66 x 23.
    QSize sizeHint() const override;

    bool isHoverFrameShown() const { return m_hover; }
    QLabel* captionLabel() const { return m_label; }

signals:
    void clicked();
    void doubleClicked();
    void mouseEntered();
    void mouseLeft();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void centreLabel();

    QLabel* m_label;
    QColor m_labelColor{Qt::black};
    QColor m_borderColor{109, 141, 162};
    QColor m_lineColor{242, 170, 83};
    bool m_hover = false;
    controls::ClickTracker m_clicks;
};
