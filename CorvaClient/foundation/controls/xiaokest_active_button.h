#pragma once
// A picture button with one picture per state: normal, mouse over, pressed
// and disabled (the login button of the login dialog).
#include <QPixmap>
#include <QWidget>

#include "CorvaClient/foundation/controls/click_tracker.h"

class Txiaokestactivebutton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap piconmouseenter READ piconmouseenter WRITE setPiconmouseenter)
    Q_PROPERTY(QPixmap piconmousedown READ piconmousedown WRITE setPiconmousedown)
    Q_PROPERTY(QPixmap picondisabled READ picondisabled WRITE setPicondisabled)
    Q_PROPERTY(QPixmap piconnormal READ piconnormal WRITE setPiconnormal)
    Q_PROPERTY(bool autosize READ autosize WRITE setAutosize)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    enum class Picture { Normal, MouseEnter, MouseDown, Disabled };

    explicit Txiaokestactivebutton(QWidget* parent = nullptr);

    // Assigning copies the picture; an empty one empties the button's own.
    QPixmap piconmouseenter() const { return m_pictures[int(Picture::MouseEnter)]; }
    void setPiconmouseenter(const QPixmap& picture) { setPicture(Picture::MouseEnter, picture); }
    QPixmap piconmousedown() const { return m_pictures[int(Picture::MouseDown)]; }
    void setPiconmousedown(const QPixmap& picture) { setPicture(Picture::MouseDown, picture); }
    QPixmap picondisabled() const { return m_pictures[int(Picture::Disabled)]; }
    void setPicondisabled(const QPixmap& picture) { setPicture(Picture::Disabled, picture); }
    QPixmap piconnormal() const { return m_pictures[int(Picture::Normal)]; }
    void setPiconnormal(const QPixmap& picture) { setPicture(Picture::Normal, picture); }

    // The button takes its picture's size.
    bool autosize() const { return m_autosize; }
    void setAutosize(bool on);
    // Pictures without an alpha channel leave out their transparent colour,
    // the colour of their bottom-left pixel.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Which of the four pictures is shown now.
    Picture shownPicture() const { return m_shown; }

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPicture(Picture which, const QPixmap& picture);
    bool holdsImage(Picture which) const { return !m_pictures[int(which)].isNull(); }
    void showPicture(Picture which);
    void fitToPicture();

    QPixmap m_pictures[4];
    Picture m_shown = Picture::Normal;
    bool m_autosize = false;
    bool m_transparent = false;
    QString m_caption = QStringLiteral("按钮");
    controls::ClickTracker m_clicks;
};
