/*
 * Builds SQL and log texts for the customer and supplier lists as plain strings, without touching
 * a database or a control. CompanyWhere is shared by the list and export queries, so both filter
 * alike. Values pass through SqlI or SqlT on their way into a statement. Deletes and transfers
 * come back as statement lists for the caller to send, and an empty selection gives an empty list.
 */
#include "CorvaClient/office/customers/customer_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QFileInfo>

using namespace baseform;

namespace customers {

// The order is a contract with CompanyWhere, which turns the chosen index into a column. An item
// inserted or moved here needs the same change in the array there.
QStringList KeyChoices(int kind) {
    QStringList items = kind == kSuppliers ? QStringList{QStringLiteral("供应商编码"), QStringLiteral("供应商名称")}
                                           : QStringList{QStringLiteral("客户编码"), QStringLiteral("客户名称")};
    return items << QStringLiteral("地址") << QStringLiteral("联系人") << QStringLiteral("电话")
                 << QStringLiteral("交易评级") << QStringLiteral("备注");
}

QString SeeAllRight(int kind) {
    return kind == kSuppliers ? QStringLiteral("LookAllProvider") : QStringLiteral("LookAllCustomer");
}

// Conditions are appended with "and", each in its own brackets. For kind 1, user 7, seeAll off and
// a blank key the result is " where (CustomerType=1) and(AddUserID=7)". A chosen owner narrows the
// result further and does not replace the user restriction.
QString CompanyWhere(const CompanySearch& search, bool forExport) {
    QString where = QStringLiteral(" where (CustomerType=") + SqlI(search.kind) + QStringLiteral(") ");
    if (!search.seeAll) where += QStringLiteral("and(AddUserID=") + SqlI(search.userId) + QStringLiteral(")");
    if (!search.owner.isEmpty()) where += QStringLiteral("and(AddUserName=") + SqlT(search.owner) + QStringLiteral(")");
    const QString key = search.key.trimmed();
    if (key.isEmpty()) return where;
    static const char* const contains[] = {"CompanyName", "Address", "[linkman]", "phone", "CustomerLevel", "Remark"};
    // The code must match exactly, while the other choices search for a part of the text. The list
    // query joins a subquery that also has a CompanyCode, so the bare name would be ambiguous
    // there; the export reads one table only.
    if (search.keyChoice <= 0)
        return where + (forExport ? QStringLiteral("and(CompanyCode=") : QStringLiteral("and(Customer.CompanyCode=")) +
               SqlT(key) + QStringLiteral(")");
    // Choice 0 was handled above, so the array starts at choice 1: choice 1 gives contains[0],
    // CompanyName, and choice 6 gives contains[5], Remark. Larger choices are held at Remark,
    // which keeps the index inside the array.
    const int i = std::min(search.keyChoice, 6) - 1;
    return where + QStringLiteral("and(") + QLatin1String(contains[i]) + QStringLiteral(" like ") +
           SqlT(QLatin1Char('%') + key + QLatin1Char('%')) + QStringLiteral(")");
}

// The left join keeps companies without any quote; their Quotecount is null, not 0. The two long
// texts are replaced by the constant '查看', so the list does not carry them, and CompanyTextSql
// reads one when needed. Only the customer variant adds zq and xingyong.
QString CompanyListSql(const CompanySearch& search) {
    const bool suppliers = search.kind == kSuppliers;
    return QStringLiteral(
               "select CustomerID,CustomerGUID,CompanyName,Py,Homepage,Address,LinkMan,Phone,Fax,Bank,BankCount,"
               "Customer.CompanyCode,'查看' PrimaryBusiness,CustomerLevel,Postcode,'查看' Introduction,Remark,"
               "AddUserName,UpdateTime,Quotecount") +
           (suppliers ? QStringLiteral(
                            " from Customer left join (select count(*)Quotecount,CompanyCode from Quoteprice Group by "
                            "CompanyCode)as q on Customer.CompanyCode=q.CompanyCode ")
                      : QStringLiteral(
                            ",zq,xingyong from Customer left join (select count(*) Quotecount,CompanyCode from "
                            "Quoteprice Group by CompanyCode) as q on Customer.CompanyCode=q.CompanyCode ")) +
           CompanyWhere(search);
}

// The 13 columns stand in the order of ExportHeader(); change both together or the values end up
// under the wrong headings.
QString CompanyExportSql(const CompanySearch& search) {
    return QStringLiteral(
               "select companycode,companyName,Linkman,Phone,fax,homepage,address,postcode,PrimaryBusiness,"
               "Introduction,Remark,Bank,BankCount from Customer ") +
           CompanyWhere(search, true);
}

QString ExportHeader() {
    return QStringLiteral("编码,公司名称,联系人,联系电话,传真,网址,地址,邮编,主营,简介,备注,开户行,账号");
}

// An inquiry with three offers gives three rows, and one without offers still gives one row with
// null offer columns. XunUser renames the inquiry's user, because both tables have an Addusername.
QString InquiryPanelSql(const QString& code) {
    return QStringLiteral(
               "select quoteprice.QuotePriceGUID,[PModel],[PQuantity],[PProductor],[PProductDate],[PPackage],"
               "[ExpectPrice],[Linkman],[Phone],createtime,baolinkman,baophone,QuoteBao.quoteprice,QuoteBao.addtime,"
               "QuoteBao.Remark,quoteprice.Addusername XunUser,QuoteBao.Addusername from quoteprice left join "
               "QuoteBao on quoteprice.QuotePriceGUID=QuoteBao.QuotePriceGUID where quoteprice.quotetype=1  and "
               "Companycode=") +
           SqlT(code) + QStringLiteral(" order by Createtime ");
}

int InquiryPanelHeight(int rows, int current) {
    if (rows >= 6 && rows <= 9) return 180;
    if (rows > 10) return 256;
    return current;
}

// The column goes into the statement as it stands, unlike the guid, so it must be a real column
// name.
QString CompanyTextSql(const QString& column, const QString& guid) {
    return QStringLiteral("select ") + column + QStringLiteral(" from Customer where CustomerGuid=") + SqlT(guid);
}

QString CompaniesLogText(const QList<ListedCompany>& companies) {
    QString text;
    for (const ListedCompany& c : companies) text += c.code + QLatin1Char(',') + c.name + QLatin1Char(';');
    return text;
}

QStringList CompanyDeleteStatements(const QList<ListedCompany>& companies) {
    QStringList batch;
    for (const ListedCompany& c : companies)
        batch << QStringLiteral("Delete CustomerMan where CustomerGuid=") + SqlT(c.guid)
              << QStringLiteral("Delete Customer where CustomerGuid=") + SqlT(c.guid);
    return batch;
}

QString UserIdSql(const QString& userName) {
    return QStringLiteral("select userid from useraccount where username=") + SqlT(userName);
}

// The three values go into one arg() call, which replaces all places in a single pass. With
// chained calls, a user name containing "%3" would be taken for a placeholder.
QStringList TransferStatements(const QList<ListedCompany>& companies, int userId, const QString& userName) {
    QStringList batch;
    for (const ListedCompany& c : companies)
        batch << QStringLiteral("Update Customer set Adduserid=%1,Addusername=%2 where CustomerID=%3")
                     .arg(SqlI(userId), SqlT(userName), SqlI(c.id));
    return batch;
}

QString TransferLogText(const QList<ListedCompany>& companies, const QString& userName) {
    return CompaniesLogText(companies) + QStringLiteral("被调拨给:") + userName;
}

}  // namespace customers
