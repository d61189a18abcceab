#pragma once
// What a user does to a list window and what he reads off it: the texts of
// one field over the rows, clicks on rows (Ctrl held from the second on)
// and an action run as its button runs it.
#include <QList>
#include <QStringList>

class QWidget;
class TClientDataSet;
class TListGrid;

namespace gui_test {

// The text of `field` in every row of the dataset, in row order; empty
// when the dataset is closed.
QStringList FieldTexts(const TClientDataSet& dataSet, const char* field);
// A click on each row's cell in the grid's first shown column: the first
// plainly, the others with Ctrl held.
void ClickRows(TListGrid* grid, const QList<int>& rows);
// Runs the window's action of that name; the test fails when the window has
// no such action or the user could not run it (disabled).
void Trigger(QWidget* window, const char* action);

}  // namespace gui_test
