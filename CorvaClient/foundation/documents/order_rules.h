#pragma once
// The business rules of the order entry windows that need no window: line
// amounts, the credit check, the payment term, the completion of a typed
// customer code and the statements of the stock pick list and the history
// price.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace documents {

struct LineAmounts {
    double amount = 0;     // without tax
    double taxAmount = 0;  // with tax
};

// A line's amounts at a tax rate in percent. A quantity or price of 0 gives
// amounts of 0, so the order total is always the sum of its stored lines.
LineAmounts AmountsOf(double quantity, double price, double ratePercent);

// Printing is allowed for an administrator, without a credit limit (0), or
// while the arrears stay within the limit.
bool CreditAllows(int userType, double creditLimit, double arrears);
QString CreditRefusal(const QString& creditLimitText);

// Whole calendar days from `now` to the due date: a due date 7 days ahead is
// 7 at any hour.
int PaymentTermDays(const QDateTime& now, const QDate& due);

// The first known code (in list order) that contains the typed code; empty
// when none does.
QString CompleteCustomerCode(const QStringList& knownCodes, const QString& typed);

// Six digits with leading zeros; a longer number as it is.
QString OrderTimesText(int count);

// The number in general format (at most 15 significant digits).
QString NumberText(double value);

// The stock pick list of a typed model with the line's package, brand and
// date code (blank ones left out): rows matching all first.
QString SellPickListSql(const QString& key, const QString& package, const QString& brand, const QString& date);
QString SellReplacePickListSql(const QString& key);
QString BuyPickListSql(const QString& key, const QString& package, const QString& brand, const QString& date);
QString JiagongPickListSql(const QString& key);

// The last sale price of the model for the customer.
QString HistoryPriceSql(const QString& customerCode, const QString& model, const QString& brand, const QString& package,
                        const QString& date);

// The customer's open receivables.
QString OpenReceivablesSql(const QString& customerCode);
// The credit limit (欠款额度) of the customer of that code.
QString CreditLimitSql(const QString& customerCode);
// Stores the payment term, in days, of the customer of that id.
QString PaymentTermUpdateSql(int customerId, int termDays);

}  // namespace documents
