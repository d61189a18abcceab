#include "CorvaClient/foundation/grid/excel_grid_cursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <map>

namespace grid {
namespace {

constexpr int kSize = 32;

QPixmap BlankImage() {
    QPixmap image(kSize, kSize);
    image.fill(Qt::transparent);
    return image;
}

// Thick white plus with a black outline: the cursor over cells.
QCursor MakePlus() {
    QPixmap image = BlankImage();
    QPainter p(&image);
    const QRect vertical(5, 0, 5, 15);
    const QRect horizontal(0, 5, 15, 5);
    p.fillRect(vertical, Qt::black);
    p.fillRect(horizontal, Qt::black);
    p.fillRect(vertical.adjusted(1, 1, -1, -1), Qt::white);
    p.fillRect(horizontal.adjusted(1, 1, -1, -1), Qt::white);
    return QCursor(image, 7, 7);
}

// Thin black cross with a white border: the cursor over the fill handle.
QCursor MakeCross() {
    QPixmap image = BlankImage();
    QPainter p(&image);
    p.fillRect(QRect(8, 0, 3, 19), Qt::white);
    p.fillRect(QRect(0, 8, 19, 3), Qt::white);
    p.fillRect(QRect(9, 1, 1, 17), Qt::black);
    p.fillRect(QRect(1, 9, 17, 1), Qt::black);
    return QCursor(image, 9, 9);
}

// A black arrow with a white rim, centred on its hot spot and turned by rotation degrees
// from pointing right.
QCursor MakeArrow(int rotation, int hotX, int hotY) {
    QPixmap image = BlankImage();
    QPainter p(&image);
    p.translate(hotX, hotY);
    p.rotate(rotation);
    const QPolygon arrow(
        {QPoint(-7, -2), QPoint(1, -2), QPoint(1, -6), QPoint(7, 0), QPoint(1, 6), QPoint(1, 2), QPoint(-7, 2)});
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    return QCursor(image, hotX, hotY);
}

QCursor Make(int id) {
    switch (id) {
        case 101:
            return MakePlus();
        case 102:
            return MakeCross();
        case 103:
            return MakeArrow(0, 7, 7);
        case 104:
            return MakeArrow(90, 8, 10);
        case 105:
            return MakeArrow(-135, 11, 10);
        default:
            return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace

const QCursor& CursorById(int id) {
    static std::map<int, QCursor> table;
    auto it = table.find(id);
    if (it == table.end()) it = table.emplace(id, Make(id)).first;
    return it->second;
}

}  // namespace grid
