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
// A click on button `button` of the row's cell in the column `field`, made
// through the window as a user makes it (the cell scrolled into view first).
void ClickCellButton(TListGrid* grid, int row, const char* field, int button = 0);
// Drops down the menu of the cell's first button and clicks its item of
// the action `action`; the test fails when no menu drops or it lacks it.
void ChooseFromCellMenu(TListGrid* grid, int row, const char* field, const char* action);
// Runs the window's action of that name; the test fails when the window has
// no such action or the user could not run it (disabled).
void Trigger(QWidget* window, const char* action);

}  // namespace gui_test
