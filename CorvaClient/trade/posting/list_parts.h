#pragma once
// What the trade lists add to the query kit alike: the salesman or
// operator choice and the toggle of a list's detail panel.
class QComboBox;
class QDateEdit;
class QPushButton;
class QWidget;
class TListGrid;
class Tbaseform;

namespace posting {

// The first show of a list: the account names, and the range from `days`
// before today to today. Later shows keep what the user has set.
void PresetFiltersOnce(Tbaseform& list, QComboBox* users, QDateEdit* from, QDateEdit* to, int days = 30);
// A check button that opens and closes the grid's detail panel.
QPushButton* DetailToggle(QWidget* parent, TListGrid* grid);

}  // namespace posting
