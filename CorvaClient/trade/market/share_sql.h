#pragma once
// The statements and checks of the product sharing dialog: what it counts
// against the monthly limit, what it refuses, and the row it stores.
#include <QDate>
#include <QString>

#include <optional>

namespace market {

inline constexpr int kMonthlyShareLimit = 100;

struct ShareInput {
    QString model, brand, package, dateCode;
    QString batchPrice, sellPrice;  // as typed
    QString memo;
};

// The company's own shared rows made in the month of `today`.
QString ShareCountSql(const QString& companyCode, const QDate& today);

// The first refusal in the dialog's order: the limit, then the four texts,
// then the sales price. `field` names the input to focus.
struct ShareRefusal {
    QString field;
    QString message;
};
std::optional<ShareRefusal> CheckShare(int sharedThisMonth, const ShareInput& input);

// The row of one shared product; the company's own rows start at status 0
// (not yet sent).
QString ShareInsertSql(const QString& guid, const ShareInput& input, const QString& companyCode, const QDate& endDate);

}  // namespace market
