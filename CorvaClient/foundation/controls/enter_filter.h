#pragma once
// Enter (the main keyboard's or the keypad's, without Shift, Ctrl or Alt) in
// the widgets this filter watches runs one handler and goes no further: a
// choice, a date or a header input has no signal of its own for it.
#include <QObject>

#include <functional>

class TEnterFilter : public QObject {
public:
    TEnterFilter(QObject* parent, std::function<void()> run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> run_;
};
