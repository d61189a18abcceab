/*
 * Keeps one flag from a left press to the next left release, which counts as a click only inside
 * the area.
 */
#include "CorvaClient/foundation/controls/click_tracker.h"

#include <QMouseEvent>
#include <QRect>

namespace controls {

void ClickTracker::press(const QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_leftPressed = true;
}

bool ClickTracker::release(const QMouseEvent* event, const QRect& area) {
    if (event->button() != Qt::LeftButton) return false;
    const bool click = m_leftPressed && area.contains(event->position().toPoint());
    // Cleared even after a release outside.
    m_leftPressed = false;
    return click;
}

}  // namespace controls
