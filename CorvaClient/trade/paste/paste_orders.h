#pragma once
// What the paste entry dialogs make of their grid rows: one order per order
// code, the rows of a code becoming the lines of that order, each value
// converted as its column says. No window here: rows in, orders out.
#include "CorvaClient/foundation/models/instock_models.h"
#include "CorvaClient/foundation/models/sales_models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace paste {

// The grids' columns, in order.
QStringList SellTitles();
QStringList InstockTitles();

// A row is taken when its order code and model are not blank and its
// quantity is a number.
bool IsSellRowValid(const QStringList& cells);
bool IsInstockRowValid(const QStringList& cells);

struct Creator {
    int userId = 0;
    QString userName;
};

// Valid rows of one order code whose header cells differ, each named as
// "单号 X：第 a 行与第 b 行的“title”不同" (rows counted from 1). Such rows
// cannot become one order without losing one of the values.
QStringList SellHeaderClashes(const QList<QStringList>& rows);
QStringList InstockHeaderClashes(const QList<QStringList>& rows);

// The orders of the valid rows, in the order their codes first appear;
// `rowsOf` gets the grid rows of each order. The header comes from the first
// row of its code.
QList<TModelSellOrderEx> SellOrders(const QList<QStringList>& rows, const QDateTime& now, const Creator& creator,
                                    QList<QList<int>>* rowsOf = nullptr);
QList<TModelInstockEx> InstockOrders(const QList<QStringList>& rows, const QDateTime& now, const Creator& creator,
                                     QList<QList<int>>* rowsOf = nullptr);

}  // namespace paste
