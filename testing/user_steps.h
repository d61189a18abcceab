#pragma once
// A user at the mouse: clicks go through the window system, so that a modal
// window locks them out exactly as it locks out a user (events sent straight
// to a widget would pass). Steps wait for what a user waits for, a window
// appearing or going, without blocking the windows meanwhile; a step may
// open a window that runs its own loop and only returns once it closes.
// Header only, for every GUI test program.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <functional>
#include <utility>

namespace gui_test {

// Presses and releases the button at pos of widget (its centre by default)
// through the widget's window.
inline void ClickAsUser(QWidget* widget, QPoint pos = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = {}) {
    if (pos == QPoint(-1, -1)) pos = widget->rect().center();
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), button, modifiers, widget->mapTo(window, pos));
}

// Whether the window is on the screen, where a user can click it.
inline bool Exposed(QWidget* window) {
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// The window of that object name on the screen (the newest when several).
inline QWidget* ShownWindow(const QString& objectName) {
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (Exposed(window) && window->objectName() == objectName) found = window;
    return found;
}

// The report preview on the screen, if any.
inline QWidget* ShownPreview() {
    return ShownWindow(QStringLiteral("PreviewForm"));
}

// What the preview's page label says, as "第 1 / 2 页".
inline QString PreviewPageText(QWidget* preview) {
    auto* label = preview->findChild<QLabel*>(QStringLiteral("PageLabel"));
    return label ? label->text().trimmed() : QString();
}

// A click on the preview's 关闭.
inline void ClickPreviewClose(QWidget* preview) {
    auto* bar = preview->findChild<QToolBar*>(QStringLiteral("PreviewBar"));
    ClickAsUser(bar->widgetForAction(preview->findChild<QAction*>(QStringLiteral("actClose"))));
}

// A user who glances at every report preview that opens and closes it with
// its 关闭: a document saved with a print on a database whose templates
// exist opens a preview that the library keeps open until a user closes it.
class PreviewCloser : public QObject {
public:
    PreviewCloser() {
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(10);
    }
    // The page label of each preview seen, in order.
    const QStringList& Pages() const { return m_pages; }

private:
    void Poll() {
        QWidget* preview = ShownPreview();
        if (!preview) return;
        if (preview != m_seen) m_pages << PreviewPageText(preview);
        m_seen = preview;
        ClickPreviewClose(preview);
    }

    QTimer m_poll;
    QPointer<QWidget> m_seen;
    QStringList m_pages;
};

// Closes from code whatever a failed scenario left open, so that the test
// ends with a failure rather than hanging.
inline void CloseEveryWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->done(QDialog::Rejected);
        else
            window->close();
    }
}

class UserSteps : public QObject {
public:
    UserSteps() {
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(10);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { GiveUp(); });
    }

    // Once ready() holds, act() runs from the event loop.
    UserSteps& Then(std::function<bool()> ready, std::function<void()> act) {
        m_steps.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    // act() runs when the steps before it have.
    UserSteps& Then(std::function<void()> act) {
        return Then([] { return true; }, std::move(act));
    }
    bool Done() const { return !m_gaveUp && m_steps.empty() && m_running == 0; }
    // What is left when the user gave up: the step that never got ready.
    int Left() const { return m_gaveUp ? m_left : static_cast<int>(m_steps.size()); }

    // Arms the deadline: after timeoutMs the steps left are dropped and
    // giveUp runs (it closes from code what the steps left open). The steps
    // run whenever the event loop does, a window's own loop included.
    void Start(int timeoutMs, std::function<void()> giveUp = {}) {
        m_giveUp = std::move(giveUp);
        m_deadline.start(timeoutMs);
    }
    // Start, then processes events until every step has run; false when
    // the deadline came first.
    bool Wait(int timeoutMs = 10000, std::function<void()> giveUp = {}) {
        Start(timeoutMs, std::move(giveUp));
        QTest::qWaitFor([this] { return Done() || m_gaveUp; }, timeoutMs + 10000);
        m_deadline.stop();
        return !m_gaveUp && Done();
    }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // Each act runs from a timer of its own, so that a window it opens
    // with a loop of its own never holds up the steps after it.
    void Poll() {
        if (m_steps.empty() || !m_steps.front().ready()) return;
        std::function<void()> act = std::move(m_steps.front().act);
        m_steps.pop_front();
        ++m_running;
        QPointer<UserSteps> self(this);
        QTimer::singleShot(0, [self, act] {
            act();
            if (self) --self->m_running;
        });
    }

    void GiveUp() {
        if (Done()) return;
        m_gaveUp = true;
        m_left = static_cast<int>(m_steps.size());
        m_steps.clear();
        if (m_giveUp) m_giveUp();
    }

    QTimer m_poll;
    QTimer m_deadline;
    std::function<void()> m_giveUp;
    bool m_gaveUp = false;
    int m_left = 0;
    std::deque<Step> m_steps;
    int m_running = 0;
};

}  // namespace gui_test
