#pragma once
// The customer statements, the profit statistic and the arrears of the
// sales order list: the filter in, the exact T-SQL out, and the sums the
// statistic draws from its rows.
#include <QDate>
#include <QList>
#include <QString>

class TClientDataSet;

// One bar of a chart: its label and its value.
struct TchartItem {
    QString DispTxt;
    double DispValue = 0;
};

namespace sales {

// ---- customer statements -----------------------------------------------------------------
struct PairFilter {
    QString customer;  // as typed
    int buyerKey = 0;  // only customer code and customer name make a statement
    QDate date1, date2;
};
bool PairKeyAllowed(int buyerKey);
// One row per shipped and audited order and per sales return, with what
// was owed, received and is still open; an order without a ledger row owes
// its whole amount.
QString PairSummarySql(const PairFilter& filter);
// One row per order line and per return line, return lines negative.
QString PairDetailSql(const PairFilter& filter);

// ---- profit --------------------------------------------------------------------------
enum ProfitGroup { kBySalesman, kByCustomer, kByDay, kByPartModel };
struct ProfitFilter {
    int group = kBySalesman;
    QDate date1, date2;
    bool ownOnly = false;
    int userId = 0;
    QString userName;
};
QString ProfitSql(const ProfitFilter& filter);
QString ProfitTitle(int group);
// Runs of equal keys in query order, each summing quantity × (sale − cost).
QList<TchartItem> ProfitItems(TClientDataSet& rows, int group);

// ---- arrears -------------------------------------------------------------------------
// Every open amount of the kind, whatever its date.
QString ArrearsSql(int moneyType);
QString ArrearsSql(int moneyType, const QString& name, const QDate& date1, const QDate& date2);

}  // namespace sales
