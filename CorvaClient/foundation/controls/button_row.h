#pragma once
// The row of buttons at the bottom of a dialog, right-aligned, each known by
// its object name.
#include <QList>
#include <QPair>
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// Adds the row to `layout`; the buttons in the order given.
QList<QPushButton*> AddButtonRow(QBoxLayout* layout, QWidget* parent,
                                 const QList<QPair<const char*, QString>>& buttons);
