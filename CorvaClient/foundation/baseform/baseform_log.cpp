// Operation log, shared lists, query history and customers.
#include "CorvaClient/foundation/baseform/baseform.h"

#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/log_rows.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/pinyin.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/sql_value.h"

#include <QCoreApplication>
#include <QLabel>

#include <cmath>

using namespace corva;

// Filled by the first GetUserNameList that finds a name and returned from memory after that.
QStringList UserNameCache;
// Keyed by BankGuid and read anew by each Getbanklist.
TKeyedList<TmodelBank> BankList;
// Keyed by the currency's ID as text. GetCurrencyList leaves a filled list alone.
TKeyedList<TCurrency> CurrencyList;
// Keyed by CompanyCode, as is ProviderList. What it holds depends on the user's rights at the time
// of loading.
TKeyedList<TModelcustomer> CustomerList;
TKeyedList<TModelcustomer> ProviderList;

namespace {

// Date-times enter the log as the platform's day count with its fraction.
double DayCount(const QDateTime& value) {
    // An invalid date-time counts as 0, the same as the zero date itself.
    if (!value.isValid()) return 0;
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    // Both ends are plain local date and time, so a time zone carried by the value does not shift
    // the result. Noon on the day after the zero date is 129600000 ms, which gives 1.5.
    return static_cast<double>(zero.msecsTo(QDateTime(value.date(), value.time()))) / 86400000.0;
}

// Rounds to four decimals before formatting: 1.23456 becomes 12345.6, then 12346, then 1.2346. For
// a day count one step of 0.0001 is 8.64 seconds, so logged times are no finer than that.
QString Rounded4(double value) {
    return SqlN(std::round(value * 10000.0) / 10000.0);
}

// Handlers of waiting events run inside this call, before the caller goes on to its next row.
void Pump() {
    QCoreApplication::processEvents();
}

// Reads the columns that the lists and the single-customer queries share. CustomerType, the times
// and the credit fields are not among them; a caller that needs those reads them itself while ds
// is still on the row.
TModelcustomer CustomerRow(const TClientDataSet& ds) {
    TModelcustomer c;
    c.CustomerID = IntOf(ds, "CustomerID");
    c.AddUserID = IntOf(ds, "AddUserID");
    c.CustomerGuid = TextOf(ds, "CustomerGuid");
    c.CompanyName = TextOf(ds, "CompanyName");
    c.Homepage = TextOf(ds, "Homepage");
    c.Address = TextOf(ds, "Address");
    c.LinkMan = TextOf(ds, "LinkMan");
    c.Phone = TextOf(ds, "Phone");
    c.Fax = TextOf(ds, "Fax");
    c.Bank = TextOf(ds, "Bank");
    c.BankCount = TextOf(ds, "BankCount");
    c.CompanyCode = TextOf(ds, "CompanyCode");
    c.PrimaryBusiness = TextOf(ds, "PrimaryBusiness");
    c.CustomerLevel = TextOf(ds, "CustomerLevel");
    c.Postcode = TextOf(ds, "Postcode");
    c.Introduction = TextOf(ds, "Introduction");
    c.Remark = TextOf(ds, "Remark");
    c.AddUserName = TextOf(ds, "AddUserName");
    return c;
}

}  // namespace

// ---- operation log -------------------------------------------------------------

void Tbaseform::AddLog(const QString& OPName, const QString& OldData, const QString& NewData, int OpType) {
    // The row goes out as a statement of its own. AddLog returns nothing, so a false from
    // ExecAnSql ends here, while an exception still reaches the caller.
    ExecAnSql(LogStatement(OPName, OldData, NewData, OpType));
}

// Builds the comma-separated log text of a gadget from its declared properties, so a field without
// Q_PROPERTY does not show up in the log.
QString Tbaseform::GadgetLogText(const QMetaObject& meta, const void* gadget) {
    QString text;
    // The class's own properties first, then those of each ancestor.
    for (const QMetaObject* level = &meta; level; level = level->superClass()) {
        // propertyCount() includes inherited properties, so the start at propertyOffset() keeps
        // each level to its own. With three properties in the base and two in the derived class,
        // indexes 3 and 4 come first, then 0 to 2.
        for (int i = level->propertyOffset(); i < level->propertyCount(); ++i) {
            QMetaProperty property = level->property(i);
            QVariant value = property.readOnGadget(gadget);
            switch (property.metaType().id()) {
                case QMetaType::QString:
                    // An empty text is left out together with its comma, while a number is written
                    // even when it is 0. A place in the log text therefore does not tell which
                    // property it came from.
                    if (!value.toString().isEmpty()) text += value.toString() + QLatin1Char(',');
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    text += Rounded4(value.toDouble()) + QLatin1Char(',');
                    break;
                case QMetaType::QDateTime:
                    text += Rounded4(DayCount(value.toDateTime())) + QLatin1Char(',');
                    break;
                case QMetaType::QDate:
                    // A plain date counts as midnight of that day, so it has no fraction.
                    text += Rounded4(DayCount(QDateTime(value.toDate(), QTime(0, 0)))) + QLatin1Char(',');
                    break;
                // Other types, such as int and bool, are not logged.
                default:
                    break;
            }
        }
    }
    // Each value brought its own comma, so one is left over at the end. Just one is cut: a last
    // text that itself ends in a comma keeps it.
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

// children() lists direct children only, so edits inside a nested panel do not count. The texts
// are joined without a separator, in the order of the child list.
QString Tbaseform::GetAllKestlabelEditString() const {
    QString text;
    for (QObject* child : children()) {
        auto* edit = qobject_cast<TKestLabelEdit*>(child);
        if (!edit || edit->metaObject() != &TKestLabelEdit::staticMetaObject) continue;
        if (edit->EditLabel()) text += edit->EditLabel()->text();
        text += edit->text();
    }
    return text;
}

// ---- shared lists ------------------------------------------------------------------

QStringList Tbaseform::GetUserNameList() {
    // An empty result is not remembered: as long as no name was found, the next call asks the
    // service again.
    if (!UserNameCache.isEmpty()) return UserNameCache;
    tmpusercds = GetAnQuery(QStringLiteral("tmpusercds"));
    // The pool dataset may still be open from an earlier call. Closing it first makes Active()
    // below speak for this query.
    tmpusercds->Close();
    QuerySql(QStringLiteral("select Username from useraccount"), tmpusercds);
    Pump();
    if (tmpusercds->Active()) {
        for (tmpusercds->First(); !tmpusercds->Eof(); tmpusercds->Next()) {
            UserNameCache.append(TextOf(*tmpusercds, "Username"));
            Pump();
        }
    }
    tmpusercds->Close();
    return UserNameCache;
}

void Tbaseform::Getbanklist() {
    // The list is emptied before the query runs, so an exception from QuerySql leaves it empty
    // rather than with old balances.
    BankList.Clear();
    TClientDataSet* ds = GetAnQuery(QStringLiteral("getallbank"));
    ds->Close();
    QuerySql(QStringLiteral("select * from Ebank "), ds);
    if (ds->Active()) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TmodelBank bank;
            bank.BankID = IntOf(*ds, "BankID");
            bank.BankGuid = TextOf(*ds, "BankGuid");
            bank.Bankname = TextOf(*ds, "Bankname");
            bank.Accountname = TextOf(*ds, "Accountname");
            bank.Passport = TextOf(*ds, "Passport");
            bank.Balance = FloatOf(*ds, "Balance");
            BankList.Add(bank.BankGuid, bank);
        }
    }
    ds->Close();
}

void Tbaseform::GetCurrencyList() {
    // Loaded once: a rate changed on the server is not seen while the list has entries.
    if (!CurrencyList.IsEmpty()) return;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("qrycurrency"));
    ds->Close();
    QuerySql(QStringLiteral("select * from Currency Order by DisplayOrder"), ds);
    if (ds->Active()) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TCurrency currency;
            currency.ID = IntOf(*ds, "ID");
            currency.Name = TextOf(*ds, "name");
            currency.CurrencyCode = TextOf(*ds, "CurrencyCode");
            currency.Rate = FloatOf(*ds, "Rate");
            const TField* published = ds->FindField("published");
            // A missing column, a null and a stored false all read as not published. The pointer
            // must be tested first, since FindField may find nothing.
            currency.Publish = published && !published->IsNull() && published->AsBoolean();
            currency.Displayorder = IntOf(*ds, "Displayorder");
            currency.Createtime = DateTimeOf(*ds, "Createtime");
            currency.UpdateTime = DateTimeOf(*ds, "UpdateTime");
            CurrencyList.Add(QString::number(currency.ID), currency);
        }
    }
    ds->Close();
}

namespace {

// Shared loader of CustomerList and ProviderList. The rows keep the order of the query, and the
// old entries are gone before it runs, so an exception leaves the list empty.
void FillCompanyList(Tbaseform& form, TKeyedList<TModelcustomer>& list, const char* poolName, const QString& sql,
                     bool withCredit) {
    list.Clear();
    TClientDataSet* ds = form.GetAnQuery(QString::fromLatin1(poolName));
    ds->Close();
    form.QuerySql(sql, ds);
    if (ds->Active()) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TModelcustomer c = CustomerRow(*ds);
            // Credit fields are read for customers only; in provider entries they keep the values
            // of a new TModelcustomer.
            if (withCredit) {
                c.Xingyong = FloatOf(*ds, "Xingyong");
                c.zq = IntOf(*ds, "zq");
            }
            list.Add(c.CompanyCode, c);
        }
    }
    ds->Close();
}

// User type 1 sees everything without a look at GridColumnList; others need the right's name in
// that list, in any letter case.
bool SeesAll(const char* rightKey) {
    return CurrentUserType == 1 || GridColumnList.contains(QString::fromLatin1(rightKey), Qt::CaseInsensitive);
}

}  // namespace

// Loads type 1 companies. A user with id 12 who lacks the right gets the extra condition
// adduserid=12, so the list holds just the customers entered under that id.
void Tbaseform::GetAllCustomer() {
    QString sql = QStringLiteral("select * from Customer where Customertype=1 ");
    if (SeesAll("LookAllCustomer"))
        sql += QStringLiteral(" order by CompanyName");
    else
        sql += QStringLiteral(" and adduserid=") + SqlI(CurrentUserId) + QStringLiteral(" order by CompanyName");
    FillCompanyList(*this, CustomerList, "getallcustomer", sql, true);
}

// The same rule for type 2 companies, governed by a right of its own.
void Tbaseform::GetAllProvider() {
    QString sql = SeesAll("LookAllProvider")
                      ? QStringLiteral("select * from Customer where Customertype=2  order by CompanyName")
                      : QStringLiteral("select * from Customer where Customertype=2  and adduserid=") +
                            SqlI(CurrentUserId) + QStringLiteral(" order by CompanyName");
    FillCompanyList(*this, ProviderList, "getallProvider", sql, false);
}

QStringList Tbaseform::GetAllCompanyCode() {
    QStringList codes;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    QuerySql(QStringLiteral("select distinct(companycode) FROM Stock"), ds);
    if (ds->Active() && ds->FieldCount() > 0) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QString code = FromUtf8(ds->Fields(0).AsString());
            // Blank codes are dropped, but a kept code is not trimmed, so it still matches the
            // stored column as it stands.
            if (!code.trimmed().isEmpty()) codes.append(code);
        }
    }
    ds->Close();
    return codes;
}

// ---- query history -------------------------------------------------------------------

bool Tbaseform::AddQryhistory(const QString& keyword) {
    return ExecAnSql(QryhistoryStatement(keyword));
}

QStringList Tbaseform::Getqryhistory() {
    QStringList keywords;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    QuerySql(QStringLiteral("select top 10 QryKeyWord from StockHistory where adduserid=") + SqlI(CurrentUserId) +
                 QStringLiteral(" Order by HistoryID desc"),
             ds);
    if (ds->Active()) {
        // The query gives the ten newest entries, newest first; prepending turns them round. With
        // ids 31 down to 22 the result starts with the keyword of 22 and ends with that of 31.
        for (ds->First(); !ds->Eof(); ds->Next()) keywords.prepend(TextOf(*ds, "QryKeyWord"));
    }
    ds->Close();
    return keywords;
}

// ---- customers and contacts ------------------------------------------------------------

TModelcustomer Tbaseform::CustomerFromQuery(const QString& sql, bool withCredit) {
    TModelcustomer c;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    QuerySql(sql, ds);
    if (ds->Active() && ds->RecordCount() > 0) {
        ds->First();
        c = CustomerRow(*ds);
        c.CustomerType = IntOf(*ds, "CustomerType");
        c.CreateTime = DateTimeOf(*ds, "CreateTime");
        c.UpdateTime = DateTimeOf(*ds, "UpdateTime");
        c.UpdateUserid = IntOf(*ds, "UpdateUserid");
        if (withCredit) {
            c.zq = IntOf(*ds, "zq");
            c.Xingyong = FloatOf(*ds, "Xingyong");
        }
    }
    ds->Close();
    return c;
}

TModelcustomer Tbaseform::GetCustomer(const QString& gid) {
    return CustomerFromQuery(QStringLiteral("select * from Customer Where CustomerGUID=") + SqlT(gid), true);
}

// Several rows may share code and type; the query names no order, so which of them comes back is
// up to the server. The credit fields are not read on this path.
TModelcustomer Tbaseform::GetCustomerByCode(const QString& code, int CustomerType) {
    return CustomerFromQuery(QStringLiteral("select top 1 * from Customer Where CompanyCode=") + SqlT(code) +
                                 QStringLiteral(" and (CustomerType=") + SqlI(CustomerType) + QStringLiteral(")"),
                             false);
}

bool Tbaseform::CustomerExists(const QString& Companycode, int Customertype) {
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    // Both values go into one arg() call, which replaces the places in a single pass. With two
    // chained calls, a "%2" inside a company code would be replaced as well.
    QuerySql(QStringLiteral("select customertype from customer where companycode=%1 and customertype=%2")
                 .arg(SqlT(Companycode), SqlI(Customertype)),
             ds);
    bool found = ds->Active() && ds->RecordCount() > 0;
    ds->Close();
    return found;
}

// Completes value in place before writing it, so the caller's object carries the guid, the user
// and the times afterwards, even when the insert then fails.
bool Tbaseform::addCustomer(TModelcustomer& value) {
    try {
        // Code and type are checked together, so one company code can exist both as customer and
        // as provider.
        if (CustomerExists(value.CompanyCode, value.CustomerType)) return false;
        // A guid set by the caller is kept, so rows that already refer to it stay linked.
        if (value.CustomerGuid.isEmpty()) value.CustomerGuid = NewGuidText();
        value.AddUserID = CurrentUserId;
        value.AddUserName = CurrentUserName;
        // One clock reading serves both fields, so a new record has equal times.
        value.CreateTime = value.UpdateTime = QDateTime::currentDateTime();
        value.UpdateUserid = CurrentUserId;
        QString py = FromUtf8(GetPinyinInitials(Utf8(value.CompanyName)));
        // The 24 values stand in the order of the 24 columns; a column added to one list needs its
        // value at the same place in the other. Py has no model field and is derived from the
        // company name just above.
        QString sql = QStringLiteral(
                          "Insert into Customer (CustomerGUID,CompanyName,Py,Homepage,Address,LinkMan,Phone,Fax,Bank,"
                          "BankCount,CompanyCode,PrimaryBusiness,CustomerLevel,Postcode,Introduction,Remark,"
                          "CustomerType,AddUserID,AddUserName,CreateTime,UpdateTime,UpdateUserid,zq,xingyong)values(") +
                      QStringList{SqlT(value.CustomerGuid),  SqlT(value.CompanyName),  SqlT(py),
                                  SqlT(value.Homepage),      SqlT(value.Address),      SqlT(value.LinkMan),
                                  SqlT(value.Phone),         SqlT(value.Fax),          SqlT(value.Bank),
                                  SqlT(value.BankCount),     SqlT(value.CompanyCode),  SqlT(value.PrimaryBusiness),
                                  SqlT(value.CustomerLevel), SqlT(value.Postcode),     SqlT(value.Introduction),
                                  SqlT(value.Remark),        SqlI(value.CustomerType), SqlI(value.AddUserID),
                                  SqlT(value.AddUserName),   SqlDT(value.CreateTime),  SqlDT(value.UpdateTime),
                                  SqlI(value.UpdateUserid),  SqlI(value.zq),           SqlF2(value.Xingyong)}
                          .join(QLatin1Char(',')) +
                      QStringLiteral(")");
        return ExecAnSql(sql);
    } catch (const std::exception&) {
        // A failing query or insert looks to the caller just like an existing customer: false.
        return false;
    }
}

QList<TModelCustomerMan> Tbaseform::GetLinkManlist(const QString& guid) {
    QList<TModelCustomerMan> contacts;
    TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqrylinkman"));
    ds->Close();
    // An empty guid drops the condition and reads the contacts of all customers.
    QuerySql(guid.isEmpty() ? QStringLiteral("select * from CustomerMan")
                            : QStringLiteral("select * from CustomerMan Where CustomerGUID=") + SqlT(guid),
             ds);
    if (ds->Active()) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TModelCustomerMan man;
            man.ContactID = IntOf(*ds, "ContactID");
            man.ContactGUID = TextOf(*ds, "ContactGUID");
            man.Name = TextOf(*ds, "Name");
            man.Position = TextOf(*ds, "Position");
            man.Telephone = TextOf(*ds, "Telephone");
            man.Mobile = TextOf(*ds, "Mobile");
            man.Email = TextOf(*ds, "Email");
            man.QQ = TextOf(*ds, "QQ");
            man.Msn = TextOf(*ds, "Msn");
            man.CustomerGUID = guid;
            contacts.append(man);
        }
    }
    ds->Close();
    return contacts;
}

// Gives each contact without a guid a new one, which the caller sees in its own list. Each contact
// is a statement of its own, not part of a batch, so those before one that throws have already
// been sent.
bool Tbaseform::AddLinkManList(QList<TModelCustomerMan>& value) {
    try {
        for (TModelCustomerMan& man : value) {
            if (man.ContactGUID.isEmpty()) man.ContactGUID = NewGuidText();
            ExecAnSql(QStringLiteral("insert into CustomerMan(CustomerGuid,ContactGUID,[Name],[Position],Telephone,"
                                     "Mobile,Email,QQ,Msn)values(") +
                      QStringList{SqlT(man.CustomerGUID), SqlT(man.ContactGUID), SqlT(man.Name), SqlT(man.Position),
                                  SqlT(man.Telephone), SqlT(man.Mobile), SqlT(man.Email), SqlT(man.QQ), SqlT(man.Msn)}
                          .join(QLatin1Char(',')) +
                      QStringLiteral(")"));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
