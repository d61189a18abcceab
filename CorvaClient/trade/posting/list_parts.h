#pragma once
// The parts every trade list is built of: filter inputs named as the
// rights and captions know them (Enter runs the query), actions governed by
// the right of their name, the salesman choice, the detail panel's toggle,
// the data rights on a grid's columns and the message boxes of the lists.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TListGrid;
class Tbaseform;

namespace posting {

QLineEdit* FilterEdit(QWidget* bar, const char* name, const std::function<void()>& run);
QComboBox* FilterChoice(QWidget* bar, const char* name, const QStringList& items, int current = 0);
QDateEdit* FilterDate(QWidget* bar, const char* name, const QDate& date);
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text);
// One row of the filter bar: texts become labels, in the order given.
struct FilterItem {
    FilterItem(const char* text) : label(QString::fromUtf8(text)) {}
    FilterItem(const QString& text) : label(text) {}
    FilterItem(QWidget* input) : widget(input) {}
    QString label;
    QWidget* widget = nullptr;
};
void FilterRow(QGridLayout* grid, int row, const QList<FilterItem>& items);

// "所有" followed by every account name, "所有" chosen.
void FillUsers(Tbaseform& road, QComboBox* box);
// An action of the window, governed by the right of its name when `tag` > 0.
QAction* RightAction(QWidget* window, const char* name, const QString& caption, int tag, std::function<void()> run);
// Hides the right-tagged columns of the grid from a user without their right.
void ApplyDataRights(TListGrid* grid);
// A check button that opens and closes the grid's detail panel.
QPushButton* DetailToggle(QWidget* parent, TListGrid* grid);

// ---- messages ------------------------------------------------------------------------
bool Ask(QWidget* owner, const QString& question);  // "请问", OK and Cancel
void Warn(QWidget* owner, const QString& text);     // "警告"
void Inform(QWidget* owner, const QString& text);   // "提示"
void ShowFailure(QWidget* owner, const std::exception& e);

}  // namespace posting
