#pragma once
// Click detection of the own controls: a left press followed by a release
// inside the control. The second press of a double click arrives as a
// double-click event, not a press, so it starts no click of its own.
class QMouseEvent;
class QRect;

namespace controls {

class ClickTracker {
public:
    void press(const QMouseEvent* event);
    // True when this release ends a click inside area.
    bool release(const QMouseEvent* event, const QRect& area);

private:
    bool m_leftPressed = false;
};

}  // namespace controls
