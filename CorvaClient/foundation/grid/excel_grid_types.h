// Small value types shared by the entry grid, its columns and its painter.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <algorithm>
#include <stdexcept>

enum THorzAlign { haLeft, haCenter, haRight };
enum TVertAlign { vaTop, vaCenter, vaBottom };
enum TGutterKind { gkNone, gkBlank, gkPointer, gkNumber, gkString };
enum TGridHittest { gtNone, gtLeftTop, gtLeft, gtTop, gtCell, gtColSizing, gtSmallBox };

// Parts of a scroll bar that ApplyScrollInfo sets; may be or-ed together.
enum TScrollInfoMask { simRange = 1, simPos = 2 };

// Rectangle of cell indexes, both ends inclusive (columns left/right, rows top/bottom).
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
    bool IsSingleCell() const { return Left == Right && Top == Bottom; }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;

    // The rectangle spanned by two corners, smaller indexes first.
    static TGridRect Spanned(int c1, int r1, int c2, int r2) {
        return {std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
    }
};

// One header cell: Rc.Left/Right are column indexes, Rc.Top/Bottom header levels.
struct THeaderInfo {
    QString Str;
    TGridRect Rc;
};

// One merged block of body cells.
struct TMergeCell {
    QString Caption;
    TGridRect Rc;
    QColor Color;
    QFont Font;
    QColor FontColor{Qt::black};
    THorzAlign HorzAlign = haCenter;
    TVertAlign VertAlign = vaCenter;
};

// A cell entry of a column list; Marker is -2 for a cell covered by a merged block.
struct TCellEntry {
    QString Text;
    int Marker = 0;
};

inline constexpr int kMergedCellMarker = -2;

// Raised for a cell address outside the grid; the message is shown to users as is.
class EGridIndexError : public std::out_of_range {
public:
    EGridIndexError() : std::out_of_range("Cell Index out of bound.") {}
};

// A client rectangle given by its left, top and exclusive right and bottom edges.
inline QRect RectLTRB(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
