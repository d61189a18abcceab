// The entry grid's five mouse cursors, drawn by the program itself and shared by all grids.
#pragma once

#include <QCursor>

namespace grid {

// The cursor registered under id 101 ... 105; any other id gives the default arrow.
const QCursor& CursorById(int id);

}  // namespace grid
