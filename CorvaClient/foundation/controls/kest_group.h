#pragma once
// A group box with a one-line border in a chosen colour, broken by its
// caption.
#include <QWidget>

#include "CorvaClient/foundation/controls/click_tracker.h"

class Tkestgroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor bordercolor READ bordercolor WRITE setBordercolor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE setCtl3D)

public:
    explicit Tkestgroup(QWidget* parent = nullptr);

    QColor bordercolor() const { return m_borderColor; }
    // Also switches the 3-D look off.
    void setBordercolor(const QColor& color);
    QString Caption() const { return m_caption; }
    // An "&" marks the accelerator that moves the focus into the box.
    void setCaption(const QString& caption);
    bool Ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);

    // Height of one line of the caption font: the border runs through the
    // middle of it and the children's area starts below it.
    int captionHeight() const;

signals:
    void clicked();
    void doubleClicked();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateChildArea();
    void updateAccelerator();

    QColor m_borderColor{170, 223, 91};
    QString m_caption;
    bool m_ctl3D = false;
    int m_shortcutId = 0;
    controls::ClickTracker m_clicks;
};
