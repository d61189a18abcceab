#pragma once
// What the trade lists add to the query kit alike: the salesman or
// operator choice and the toggle of a list's detail panel.
class QComboBox;
class QPushButton;
class QWidget;
class TListGrid;
class Tbaseform;

namespace posting {

// "所有" followed by every account name, "所有" chosen.
void FillUsers(Tbaseform& road, QComboBox* box);
// A check button that opens and closes the grid's detail panel.
QPushButton* DetailToggle(QWidget* parent, TListGrid* grid);

}  // namespace posting
