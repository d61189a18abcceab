#pragma once
// The statements of the stock query: a search state in, the exact T-SQL out.
// The window only gathers the state from its controls and shows the rows.
#include <QDate>
#include <QString>
#include <QStringList>

namespace stock {

enum class KeyMatch { Prefix, Exact, Contains };

// A free filter: the choice box's item index and the edit's text as typed.
struct FreeFilter {
    int choice = 0;
    QString text;
};

struct StockSearch {
    QStringList fields;    // the grid's columns in their current order
    QStringList keyLines;  // one model per line
    KeyMatch match = KeyMatch::Contains;
    bool hideEmpty = false;
    bool byDate = false;
    QDate date1, date2;
    FreeFilter brand;     // choices of cbbbrand
    FreeFilter location;  // choices of cbblocation
    FreeFilter package;   // choices of cbbpackage (the same as cbblocation)
    int priceChoice = 0;  // 进价, 定价, 数量
    QString price1, price2;
};

// "Stockid,<fields...>" with the amount computed in place of TotalMoney.
QString StockColumnList(const QStringList& fields);
// " and (...)" or empty; the non-blank lines, trimmed, go to *keywords.
QString StockKeyCondition(const QStringList& lines, KeyMatch match, QStringList* keywords = nullptr);
// " where (1=1)" and every condition the search asks for.
QString StockWhere(const StockSearch& search, QStringList* keywords = nullptr);
// Open quantities of audited, unfinished, uncancelled orders per part.
QString OpenBuyQuantitySql();
QString OpenSellQuantitySql();
QString StockQuerySql(const StockSearch& search, QStringList* keywords = nullptr);

// The detail lists of one stock row.
QString StockDetailWhere(const QString& model, const QString& brand, const QString& dateCode, const QString& package);
QString SalesDetailSql(const QString& where, bool seeAll, int userId);
QString QuoteDetailSql(const QString& where, bool seeAll, int userId);

}  // namespace stock
