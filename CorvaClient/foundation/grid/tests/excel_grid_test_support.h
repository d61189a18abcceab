// Shared set-up of the entry-grid tests: a shown grid in the users' Chinese font, with
// helpers to press keys, click cells and read painted pixels.
#pragma once

#include "CorvaClient/foundation/grid/excel_grid.h"
#include "testing/gui_test_env.h"
#include "CorvaClient/foundation/controls/ui_style.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <memory>

template <typename Grid = TExcelGrid>
struct ShownGrid {
    explicit ShownGrid(int cols, int rows, QSize size = QSize(500, 300)) {
        QApplication::setFont(controls::SongTiFont(9));
        grid = std::make_unique<Grid>();
        grid->resize(size);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        Paint();
    }

    // Paints now, so that what the last paint placed (the fill handle) is current.
    void Paint() { grid->viewport()->repaint(); }
    QImage Snapshot() { return grid->viewport()->grab().toImage(); }

    // A point inside the cell, clear of its lines, the selection frame and short texts.
    QPoint Inside(int c, int r) const {
        const QRect rect = grid->CellRect(c, r);
        return {rect.x() + rect.width() - 6, rect.y() + 3};
    }
    QColor PixelOf(int c, int r) { return Snapshot().pixelColor(Inside(c, r)); }
    QPoint Centre(int c, int r) const { return grid->CellRect(c, r).center(); }

    void Click(int c, int r, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, Centre(c, r));
    }
    // A mouse move delivered straight to the grid, with the given buttons held.
    void Move(const QPoint& at, Qt::MouseButtons held = Qt::NoButton) {
        QWidget* view = grid->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(grid.get(), static_cast<Qt::Key>(key), mods); }
    void Type(const QString& text) { QTest::keyClicks(grid.get(), text); }
    // Characters that no key of a Latin keyboard gives, as a key event carrying the text.
    void TypeText(const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(grid.get(), &press);
    }

    void Fill(const QStringList& rowsOfTabbedText) {
        for (int r = 0; r < rowsOfTabbedText.size(); ++r) {
            const QStringList fields = rowsOfTabbedText[r].split(QLatin1Char('\t'));
            for (int c = 0; c < fields.size(); ++c) grid->SetCellText(c, r, fields[c]);
        }
    }
    QString Text(int c, int r) const { return grid->GetCellText(c, r); }

    std::unique_ptr<Grid> grid;
};
