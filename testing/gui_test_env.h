#pragma once
// One QApplication for a GUI test program, created before the first test and
// destroyed after the last.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <QPoint>
#include <QString>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace gui_test {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "corva_gui_test";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QApplication* m_app = nullptr;
};

inline ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// The widget as it is drawn on screen, its window's background included.
inline QImage Rendered(QWidget& widget) {
    QWidget* window = widget.window();
    QImage whole = window->grab().toImage();
    QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
    return whole.copy(area);
}

// Moves the mouse as the window system would, through the widget's window,
// so that the widgets it leaves and enters hear of it.
inline void MoveMouseTo(QWidget* widget, QPoint pos) {
    QWidget* window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, pos));
}

// Puts the mouse on the window's bottom-right corner, away from the widgets
// the tests place. Two moves, because a move to where the mouse already is
// delivers nothing.
inline void MoveMouseAway(QWidget& window) {
    const QPoint corner(window.width() - 2, window.height() - 2);
    MoveMouseTo(&window, corner - QPoint(3, 3));
    MoveMouseTo(&window, corner);
}

// Replaces an edit's text as the user types it; text no key types (Chinese)
// comes in as an input method puts it.
inline void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    bool keys = true;
    for (QChar c : text) keys = keys && c.unicode() < 128;
    if (keys)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// "#rrggbb" of one pixel, readable in a failure message.
inline QString ColorAt(const QImage& image, int x, int y) {
    return image.pixelColor(x, y).name();
}

inline QString Name(int r, int g, int b) {
    return QColor(r, g, b).name();
}

}  // namespace gui_test
