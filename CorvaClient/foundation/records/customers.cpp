/*
 * Builds the insert statements for companies and contacts from two static column tables, and runs
 * the matching reads and inserts through the given Tbaseform. Records go out through InsertSql and
 * come back through ReadRow or ReadRows. The company reads and the existence check share the
 * dataset named tmpqry, so each closes it before and after use. AddCustomer checks the code,
 * stamps the record and inserts it; code that sends its own batch can combine StampNewCustomer,
 * CustomerInsert and CustomerCodeFreeGuard instead.
 */
#include "CorvaClient/foundation/records/customers.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/record_map.h"
#include "remotedata/text/pinyin.h"

namespace records {

namespace {

// Py stands in the column list, but its value comes from CustomerInsert, which computes it from
// CompanyName and hands it to InsertSql separately.
const TableMap& CustomerTable() {
    static const TableMap table{
        "Insert into Customer (",
        ")values(",
        {{"CustomerGUID"},         {"CompanyName"},         {"Py"},           {"Homepage"},
         {"Address"},              {"LinkMan"},             {"Phone"},        {"Fax"},
         {"Bank"},                 {"BankCount"},           {"CompanyCode"},  {"PrimaryBusiness"},
         {"CustomerLevel"},        {"Postcode"},            {"Introduction"}, {"Remark"},
         {"CustomerType", Form::I}, {"AddUserID", Form::I}, {"AddUserName"},  {"CreateTime", Form::DT},
         {"UpdateTime", Form::DT}, {"UpdateUserid", Form::I}, {"zq", Form::I}, {"xingyong", Form::F2}},
    };
    return table;
}

// The square brackets are T-SQL identifier quoting around Name and Position.
const TableMap& ContactTable() {
    static const TableMap table{
        "insert into CustomerMan(",
        ")values(",
        {{"CustomerGuid"}, {"ContactGUID"}, {"[Name]"}, {"[Position]"}, {"Telephone"}, {"Mobile"}, {"Email"},
         {"QQ"}, {"Msn"}},
    };
    return table;
}

// Copies the row into a record of its own before closing the dataset, so the result stays valid
// when the next reader reuses tmpqry. With no row, or a dataset that did not open, the
// default-constructed record is returned.
TModelcustomer FirstCustomer(Tbaseform& road, const QString& sql) {
    TModelcustomer customer;
    TClientDataSet* ds = road.GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    road.QuerySql(sql, ds);
    if (ds->Active() && ds->RecordCount() > 0) {
        ds->First();
        ReadRow(*ds, customer);
    }
    ds->Close();
    return customer;
}

}  // namespace

QString CustomerInsert(const TModelcustomer& customer) {
    const QString py = QString::fromStdString(GetPinyinInitials(customer.CompanyName.toStdString()));
    return InsertSql(CustomerTable(), customer, {{QStringLiteral("Py"), baseform::SqlT(py)}});
}

QString ContactInsert(const TModelCustomerMan& contact) {
    return InsertSql(ContactTable(), contact);
}

TModelcustomer ReadCustomer(Tbaseform& road, const QString& guid) {
    return FirstCustomer(road, QStringLiteral("select * from Customer Where CustomerGUID=") + baseform::SqlT(guid));
}

TModelcustomer ReadCustomerByCode(Tbaseform& road, const QString& code, int customerType) {
    TModelcustomer customer = FirstCustomer(road, QStringLiteral("select top 1 * from Customer Where CompanyCode=") +
                                                      baseform::SqlT(code) + QStringLiteral(" and (CustomerType=") +
                                                      baseform::SqlI(customerType) + QStringLiteral(")"));
    // The select * has fetched these two columns as well, so they are cleared after the read; use
    // ReadCustomer where their stored values are needed.
    customer.zq = 0;
    customer.Xingyong = 0;
    return customer;
}

bool CustomerExists(Tbaseform& road, const QString& code, int customerType) {
    TClientDataSet* ds = road.GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    road.QuerySql(QStringLiteral("select customertype from customer where companycode=%1 and customertype=%2")
                      .arg(baseform::SqlT(code), baseform::SqlI(customerType)),
                  ds);
    const bool found = ds->Active() && ds->RecordCount() > 0;
    ds->Close();
    return found;
}

// A type of 1 adds " and CustomerType=1" to the query; 0 or a negative type leaves the condition
// out, so a company of any type blocks the code.
QString CustomerCodeFreeGuard(const QString& code, int customerType) {
    QString query = QStringLiteral("select 1 from Customer where CompanyCode=") + baseform::SqlT(code);
    if (customerType > 0) query += QStringLiteral(" and CustomerType=") + baseform::SqlI(customerType);
    return RefuseIfExists(query, QStringLiteral("编码已经存在"));
}

// A GUID that is already set is kept. Both times come from a single clock reading, so a new record
// has equal CreateTime and UpdateTime.
void StampNewCustomer(TModelcustomer& customer) {
    if (customer.CustomerGuid.isEmpty()) customer.CustomerGuid = baseform::NewGuidText();
    customer.AddUserID = customer.UpdateUserid = CurrentUserId;
    customer.AddUserName = CurrentUserName;
    customer.CreateTime = customer.UpdateTime = QDateTime::currentDateTime();
}

bool AddCustomer(Tbaseform& road, TModelcustomer& customer) {
    try {
        // Checked before stamping, so a taken code leaves the caller's record unchanged. When the
        // insert itself fails, the stamped GUID, creator and times stay in it.
        if (CustomerExists(road, customer.CompanyCode, customer.CustomerType)) return false;
        StampNewCustomer(customer);
        return road.ExecAnSql(CustomerInsert(customer));
    } catch (const std::exception&) {
        return false;
    }
}

QList<TModelCustomerMan> ReadContacts(Tbaseform& road, const QString& guid) {
    TClientDataSet* ds = road.GetAnQuery(QStringLiteral("tmpqrylinkman"));
    ds->Close();
    // The + binds tighter than ?:, so the GUID is appended only to the second statement; an empty
    // guid sends the first one without a condition.
    road.QuerySql(guid.isEmpty()
                      ? QStringLiteral("select * from CustomerMan")
                      : QStringLiteral("select * from CustomerMan Where CustomerGUID=") + baseform::SqlT(guid),
                  ds);
    QList<TModelCustomerMan> contacts = ReadRows<TModelCustomerMan>(*ds);
    ds->Close();
    for (TModelCustomerMan& contact : contacts) contact.CustomerGUID = guid;
    return contacts;
}

bool AddContacts(Tbaseform& road, QList<TModelCustomerMan>& contacts) {
    try {
        for (TModelCustomerMan& contact : contacts) {
            // Written into the caller's list just before the insert that uses it, so after an
            // exception the later contacts have not been given a GUID yet.
            if (contact.ContactGUID.isEmpty()) contact.ContactGUID = baseform::NewGuidText();
            road.ExecAnSql(ContactInsert(contact));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace records
