/*
 * Holds the calculations, checks and SQL texts of the order documents. Nothing here runs a query
 * or keeps state: each function works from its arguments and returns a value, and the caller
 * executes the statements. The pick list queries share one model condition and differ in their
 * columns, row limits and use of the other typed fields.
 */
#include "CorvaClient/foundation/documents/order_rules.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <cmath>

using namespace baseform;

namespace documents {

// The rate is a percentage added on top: 10 pieces at 2.5 give 25, and with a rate of 13 the taxed
// amount is 28.25. Nothing is rounded here.
LineAmounts AmountsOf(double quantity, double price, double ratePercent) {
    LineAmounts a;
    a.amount = quantity * price;
    a.taxAmount = a.amount * ((ratePercent + 100) / 100);
    return a;
}

// A limit of 0 means no limit, and user type 1 passes whatever the debt. Arrears equal to the
// limit still pass: 1000 against 1000 is allowed, 1000.01 is not.
bool CreditAllows(int userType, double creditLimit, double arrears) {
    return userType == 1 || creditLimit == 0 || creditLimit >= arrears;
}

QString CreditRefusal(const QString& creditLimitText) {
    return QStringLiteral("由于当前客户的信用额度为") + creditLimitText + QChar(13) +
           QStringLiteral("请联系管理员打印当前单据");
}

// Counts calendar days and drops the sign, so a due date 3 days back gives 3, as does one 3 days
// ahead.
int PaymentTermDays(const QDateTime& now, const QDate& due) {
    return std::abs(now.date().daysTo(due));
}

QString CompleteCustomerCode(const QStringList& knownCodes, const QString& typed) {
    const QString code = typed.trimmed();
    // An empty text is contained in every code, so without this check the first known code would
    // be returned.
    if (code.isEmpty()) return QString();
    // The typed text may stand anywhere in a code, and list order decides: "02" against A102, B02
    // gives A102.
    for (const QString& known : knownCodes)
        if (known.contains(code, Qt::CaseSensitive)) return known;
    return QString();
}

// Pads with zeros to six places: 7 becomes 000007. Longer numbers are not cut.
QString OrderTimesText(int count) {
    return QStringLiteral("%1").arg(count, 6, 10, QLatin1Char('0'));
}

QString NumberText(double value) {
    return SqlN(value);
}

namespace {

// Serves as select list and as group by list in SellPickListSql, so it must stay plain column
// names without aliases or aggregates.
const char* const kSellColumns =
    "pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,storelocation,packaging, "
    "marking,CompanyCode,pmemo ,Description,Description2";

// Texts inside a LIKE pattern: the quotes doubled by the one quoting routine,
// the pattern's own quotes taken off again.
QString Inner(const QString& text) {
    // Relies on SqlT putting exactly one character at each end of the text.
    const QString quoted = SqlT(text);
    return quoted.mid(1, quoted.size() - 2);
}

// Each condition begins with "and", so the result must follow a where clause. It is empty when all
// three texts are blank, which SellPickListSql tests.
QString ExtraConditions(const QString& package, const QString& brand, const QString& date) {
    QString extra;
    if (!package.trimmed().isEmpty())
        extra += QStringLiteral(" and  ppackage like  '%") + Inner(package.trimmed()) + QStringLiteral("%'");
    if (!brand.trimmed().isEmpty())
        extra += QStringLiteral(" and  Pproductor like  '%") + Inner(brand.trimmed()) + QStringLiteral("%'");
    if (!date.trimmed().isEmpty())
        extra += QStringLiteral(" and  pproductdate like  '%") + Inner(date.trimmed()) + QStringLiteral("%'");
    return extra;
}

// Matches the start of the model. An empty key leaves just the percent sign, which matches every
// model that is not null.
QString ModelLike(const QString& key) {
    return QStringLiteral("where Pmodel like '") + Inner(key) + QStringLiteral("%'");
}

}  // namespace

QString SellPickListSql(const QString& key, const QString& package, const QString& brand, const QString& date) {
    const QString columns = QString::fromUtf8(kSellColumns);
    const QString extra = ExtraConditions(package, brand, date);
    if (extra.isEmpty())
        return QStringLiteral("select top 50 ") + columns + QStringLiteral(" from stock ") + ModelLike(key);
    // The typed details rank the rows instead of filtering them. A full match comes from both
    // halves, with sord 1 and 2; the grouping folds the two into one and max(sord) puts it on top.
    // The 50 rows are cut before the grouping, highest sord first, so fewer than 50 may remain.
    // Stock rows equal in all listed columns fold together as well.
    return QStringLiteral("select ") + columns +
           QStringLiteral(" from (select top 50 *  from (select top 100 *,1 as sord from stock ") + ModelLike(key) +
           QStringLiteral(" union select top 100 *,2 as sord from stock ") + ModelLike(key) + extra +
           QStringLiteral(") as midtbl order by sord desc) lasttbl group by ") + columns +
           QStringLiteral(" order by max(sord) desc ");
}

QString SellReplacePickListSql(const QString& key) {
    return QStringLiteral("select top 50 ") + QString::fromUtf8(kSellColumns) + QStringLiteral(" from stock ") +
           ModelLike(key);
}

// Here package, brand and date do filter: a row that misses one of them is left out, unlike in
// SellPickListSql.
QString BuyPickListSql(const QString& key, const QString& package, const QString& brand, const QString& date) {
    return QStringLiteral(
               "select top 50 pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,weight,"
               "storelocation,packaging, marking,pmemo,Punit  from stock ") +
           ModelLike(key) + ExtraConditions(package, brand, date);
}

QString JiagongPickListSql(const QString& key) {
    return QStringLiteral(
               "select top 10 pmodel,Pproductor,Ppackage,Pproductdate,Weight,PCostPrice,Pprice,pquantity,"
               "storelocation,packaging,marking,CompanyCode,pmemo from stock ") +
           ModelLike(key);
}

// Finds the price in the customer's order with the highest SalesOrderID. Brand, package and date
// narrow the search when they are filled in; a blank one is left out instead of being compared
// with an empty text.
QString HistoryPriceSql(const QString& customerCode, const QString& model, const QString& brand, const QString& package,
                        const QString& date) {
    QString sql = QStringLiteral(
                      "select top 1 PSellPrice from salesorder a left join salesorderdetail b  on "
                      "a.salesorderguid=b.salesorderguid where a.companycode=") +
                  SqlT(customerCode) + QStringLiteral("   and Pmodel=") + SqlT(model);
    if (!brand.trimmed().isEmpty()) sql += QStringLiteral(" and PProductor=") + SqlT(brand);
    if (!package.trimmed().isEmpty()) sql += QStringLiteral(" and ppackage=") + SqlT(package);
    if (!date.trimmed().isEmpty()) sql += QStringLiteral(" and pproductdate=") + SqlT(date);
    return sql + QStringLiteral(" Order by SalesOrderID desc");
}

// Adds up what is still unpaid: 500 needed with 200 paid and 100 with 0 paid give 400. Without
// matching rows the sum is null, not 0.
QString OpenReceivablesSql(const QString& customerCode) {
    return QStringLiteral("select SUM(needpay-payed) qian from [MoneyNeed] where MoneyType=1 and CompanyCode=") +
           SqlT(customerCode.trimmed());
}

QString CreditLimitSql(const QString& customerCode) {
    return QStringLiteral("select top 1 Xingyong from customer where CompanyCode=") + SqlT(customerCode) +
           QStringLiteral(" and CustomerType=1");
}

QString PaymentTermUpdateSql(int customerId, int termDays) {
    return QStringLiteral("Update customer set zq=") + SqlI(termDays) + QStringLiteral(" where CustomerID=") +
           SqlI(customerId);
}

}  // namespace documents
