/*
 * Calls the handler on a plain Enter and consumes the key press; other events go on to QObject.
 */
#include "CorvaClient/foundation/controls/enter_filter.h"

#include <QKeyEvent>

TEnterFilter::TEnterFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}

bool TEnterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that bit is masked out first.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            run_();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
