/*
 * Fills the process-wide lists from the database and builds and reads the stock query history.
 * Each read goes through a named pool dataset that is closed before and after use: PoolRows turns
 * rows into records, FirstColumn takes one column as text. The Fill functions put the records into
 * the global keyed lists, where a second row under the same key is dropped. Account names and
 * currencies are kept once read, while banks, customers and suppliers are read again on each call.
 * What a user sees of customers and suppliers depends on the login state, so those lists belong to
 * the current user.
 */
#include "CorvaClient/foundation/records/shared_lists.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/record_map.h"

#include <QCoreApplication>

QStringList UserNameCache;
TKeyedList<TmodelBank> BankList;
TKeyedList<TCurrency> CurrencyList;
TKeyedList<TModelcustomer> CustomerList;
TKeyedList<TModelcustomer> ProviderList;

namespace records {

namespace {

// The rows of `sql` in the pool dataset `poolName`, closed again afterwards.
template <class T>
QList<T> PoolRows(Tbaseform& road, const QString& poolName, const QString& sql) {
    TClientDataSet* ds = road.GetAnQuery(poolName);
    // Closing first means that a query which does not open leaves an inactive dataset, for which
    // ReadRows gives an empty list.
    ds->Close();
    road.QuerySql(sql, ds);
    const QList<T> rows = ReadRows<T>(*ds);
    ds->Close();
    return rows;
}

// The first column of every row as text.
QStringList FirstColumn(Tbaseform& road, const QString& poolName, const QString& sql, bool pump = false) {
    QStringList values;
    TClientDataSet* ds = road.GetAnQuery(poolName);
    ds->Close();
    road.QuerySql(sql, ds);
    // With `pump`, window events are handled between rows, so a long list does not freeze the
    // window. The dataset is still open and on its current row while those handlers run.
    if (pump) QCoreApplication::processEvents();
    if (ds->Active() && ds->FieldCount() > 0) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            values << QString::fromStdString(ds->Fields(0).AsString());
            if (pump) QCoreApplication::processEvents();
        }
    }
    ds->Close();
    return values;
}

// User type 1 passes without any right; others need the key in GridColumnList, in either case of
// letters.
bool SeesAll(const char* rightKey) {
    return CurrentUserType == 1 || GridColumnList.contains(QString::fromLatin1(rightKey), Qt::CaseInsensitive);
}

// The list is emptied before the query runs, so it stays empty when nothing comes back. Rows
// arrive by CompanyName, so of two rows with the same code the first by name is kept; rows with an
// empty code share one key and leave a single entry.
void FillCompanies(Tbaseform& road, TKeyedList<TModelcustomer>& list, const char* poolName, const QString& sql) {
    list.Clear();
    for (const TModelcustomer& c : PoolRows<TModelcustomer>(road, QString::fromLatin1(poolName), sql))
        list.Add(c.CompanyCode, c);
}

}  // namespace

QStringList UserNames(Tbaseform& road) {
    // Accounts added later show up only after UserNameCache has been emptied.
    if (UserNameCache.isEmpty())
        UserNameCache = FirstColumn(road, QStringLiteral("tmpusercds"), QStringLiteral("select Username from useraccount"),
                                    true);
    return UserNameCache;
}

void FillBankList(Tbaseform& road) {
    BankList.Clear();
    for (const TmodelBank& bank : PoolRows<TmodelBank>(road, QStringLiteral("getallbank"), QStringLiteral("select * from Ebank ")))
        BankList.Add(bank.BankGuid, bank);
}

void FillCurrencyList(Tbaseform& road) {
    if (!CurrencyList.IsEmpty()) return;
    // The key is the ID as decimal text, so the currency with ID 3 is found under "3". The list
    // keeps the DisplayOrder sequence.
    for (const TCurrency& currency : PoolRows<TCurrency>(road, QStringLiteral("qrycurrency"),
                                                         QStringLiteral("select * from Currency Order by DisplayOrder")))
        CurrencyList.Add(QString::number(currency.ID), currency);
}

void FillCustomerList(Tbaseform& road) {
    QString sql = QStringLiteral("select * from Customer where Customertype=1 ");
    if (SeesAll("LookAllCustomer"))
        sql += QStringLiteral(" order by CompanyName");
    else
        sql +=
            QStringLiteral(" and adduserid=") + baseform::SqlI(CurrentUserId) + QStringLiteral(" order by CompanyName");
    FillCompanies(road, CustomerList, "getallcustomer", sql);
}

void FillProviderList(Tbaseform& road) {
    const QString sql = SeesAll("LookAllProvider")
                            ? QStringLiteral("select * from Customer where Customertype=2  order by CompanyName")
                            : QStringLiteral("select * from Customer where Customertype=2  and adduserid=") +
                                  baseform::SqlI(CurrentUserId) + QStringLiteral(" order by CompanyName");
    FillCompanies(road, ProviderList, "getallProvider", sql);
}

QStringList StockCompanyCodes(Tbaseform& road) {
    QStringList codes;
    // Trimming is only for the test: a code with blanks around it is returned as stored.
    for (const QString& code :
         FirstColumn(road, QStringLiteral("tmpqry"), QStringLiteral("select distinct(companycode) FROM Stock")))
        if (!code.trimmed().isEmpty()) codes << code;
    return codes;
}

QString QueryHistorySql(const QString& keyword) {
    using namespace baseform;
    // All four values go into one arg call, which replaces the markers in a single pass. With
    // chained calls a keyword containing "%2" would be taken for a marker.
    return QStringLiteral("Insert into StockHistory(QryKeyWord,Createtime,AddUserID,AddUserName)values(%1,%2,%3,%4)")
        .arg(SqlT(keyword), SqlDT(QDateTime::currentDateTime()), SqlI(CurrentUserId), SqlT(CurrentUserName));
}

QStringList QueryHistory(Tbaseform& road) {
    QStringList keywords;
    for (const QString& keyword :
         FirstColumn(road, QStringLiteral("tmpqry"),
                     QStringLiteral("select top 10 QryKeyWord from StockHistory where adduserid=") +
                         baseform::SqlI(CurrentUserId) + QStringLiteral(" Order by HistoryID desc")))
        keywords.prepend(keyword);
    // The query gives the newest row first and prepend turns that round: history rows 12, 11, 10
    // come back as 10, 11, 12.
    return keywords;
}

}  // namespace records
