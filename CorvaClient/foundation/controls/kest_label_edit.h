#pragma once
// A flat entry field with a caption label bound to it.
#include <QLabel>
#include <QPointer>

#include "CorvaClient/foundation/controls/my_edit.h"

// The bound caption label: sized to its text, transparent, and focusing its
// field when its accelerator is pressed.
class TBlabel : public QLabel {
    Q_OBJECT
public:
    explicit TBlabel(QWidget* parent = nullptr);
    // Hides QLabel::setText so that the label keeps the size of its text.
    void setText(const QString& text);
};

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

class TKestLabelEdit : public TMyedit {
    Q_OBJECT
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE setLabelSpacing)
public:
    explicit TKestLabelEdit(QWidget* parent = nullptr);
    ~TKestLabelEdit() override;

    // Null once something else destroyed the label.
    TBlabel* EditLabel() const { return m_label; }
    TLabelPosition LabelPosition() const { return m_position; }
    void setLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return m_spacing; }
    void setLabelSpacing(int spacing);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeLabel();

    QPointer<TBlabel> m_label;
    TLabelPosition m_position = lpAbove;
    int m_spacing = 3;
};
