/*
 * Turns one row of an import file into a company and builds the SQL that stores it. CompanyFromRow
 * fills the model from the ticked cells, StampNewCompany must then give it a GUID, creator and
 * times, and ImportStatement writes it together with its log row. StoredCountSql later looks for
 * those same GUIDs, which tells how many companies really went in.
 */
#include "CorvaClient/office/customers/customer_import.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/customers.h"
#include "CorvaClient/foundation/records/operation_log.h"

#include <algorithm>

using namespace baseform;

namespace customers {

int ChosenColumnCount(const QList<bool>& ticked) {
    return 2 + static_cast<int>(std::count(ticked.begin(), ticked.end(), true));
}

std::optional<TModelcustomer> CompanyFromRow(const QStringList& cells, const QList<bool>& ticked, int kind) {
    TModelcustomer c;
    c.CompanyCode = cells.value(0).trimmed();
    c.CompanyName = cells.value(1).trimmed();
    if (c.CompanyCode.isEmpty() || c.CompanyName.isEmpty()) return std::nullopt;
    c.CustomerType = kind;
    // Indexed by ImportColumn, so the order here must match the enum.
    QString* const targets[kImportColumnCount] = {&c.LinkMan,  &c.Phone,           &c.Fax,
                                                  &c.Homepage, &c.Address,         &c.Postcode,
                                                  &c.PrimaryBusiness, &c.Introduction, &c.Remark,
                                                  &c.Bank,     &c.BankCount};
    int next = 2;
    // next moves on only for a ticked box, so the cells are read without gaps: with only kPhone
    // and kBank ticked, cells[2] goes to Phone and cells[3] to Bank. A short row ends the loop and
    // leaves the remaining fields as the model made them.
    for (int box = 0; box < kImportColumnCount && next < cells.size(); ++box)
        if (ticked.value(box)) *targets[box] = cells[next++];
    return c;
}

void StampNewCompany(TModelcustomer& company, int userId, const QString& userName, const QDateTime& now) {
    company.CustomerGuid = NewGuidText();
    company.AddUserID = company.UpdateUserid = userId;
    company.AddUserName = userName;
    company.CreateTime = company.UpdateTime = now;
}

QString ImportLogTitle(int kind) {
    return QStringLiteral("导入添加") + (kind == 2 ? QStringLiteral("供应商资料") : QStringLiteral("客户资料"));
}

QString ImportStatement(const TModelcustomer& company) {
    // One statement, so that the guard and what it guards travel as one.
    return QStringLiteral("IF NOT EXISTS(select 1 from Customer where CompanyCode=%1 and CustomerType=%2) BEGIN %3 %4 END")
        .arg(SqlT(company.CompanyCode), SqlI(company.CustomerType), records::CustomerInsert(company),
             records::OperationLogSql(ImportLogTitle(company.CustomerType), QString(), records::LogText(&company),
                                      records::LogAdd));
}

QString CompanyCodesSql(int kind) {
    return QStringLiteral("select CompanyCode from Customer where CustomerType=") + SqlI(kind);
}

QString StoredCountSql(const QStringList& guids) {
    // Needs at least one GUID, since an empty list would give "in ()", which SQL Server does not
    // accept.
    QStringList quoted;
    for (const QString& guid : guids) quoted << SqlT(guid);
    return QStringLiteral("select count(*) from Customer where CustomerGUID in (") + quoted.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

}  // namespace customers
