#pragma once
// The statements of the customer and supplier lists: a search state or the
// chosen rows in, the exact T-SQL out. The windows only gather the state
// from their controls and show the rows.
#include <QList>
#include <QString>
#include <QStringList>

namespace customers {

// 1 customers, 2 suppliers.
enum CompanyKind { kCustomers = 1, kSuppliers = 2 };

struct CompanySearch {
    int kind = kCustomers;
    // The user sees only the companies he added unless this is set (an
    // administrator, or the data right LookAllCustomer / LookAllProvider).
    bool seeAll = false;
    int userId = 0;
    QString owner;     // the chosen 录入者; empty for "全部"
    int keyChoice = 0;  // index in KeyChoices()
    QString key;        // as typed
};

// The items of the key box: code, name, address, contact, phone, level, remark.
QStringList KeyChoices(int kind);
// The data right that lifts the owner restriction.
QString SeeAllRight(int kind);

// " where (CustomerType=1) " and the conditions of the search. The export
// compares the code without the table's name.
QString CompanyWhere(const CompanySearch& search, bool forExport = false);
QString CompanyListSql(const CompanySearch& search);
QString CompanyExportSql(const CompanySearch& search);
// The header line of the export.
QString ExportHeader();

// A customer's inquiries with their offers, for the row detail panel.
QString InquiryPanelSql(const QString& code);
// The panel's height for that many inquiry lines; `current` when unchanged.
int InquiryPanelHeight(int rows, int current);

// The long text of 主营 (PrimaryBusiness) or 介绍 (Introduction).
QString CompanyTextSql(const QString& column, const QString& guid);

struct ListedCompany {
    int id = 0;
    QString guid;
    QString code;
    QString name;
};

// "code,name;" per company, in order: the log text of deletes and transfers.
QString CompaniesLogText(const QList<ListedCompany>& companies);
// The companies and their contacts, two statements each.
QStringList CompanyDeleteStatements(const QList<ListedCompany>& companies);

QString UserIdSql(const QString& userName);
QStringList TransferStatements(const QList<ListedCompany>& companies, int userId, const QString& userName);
// The new data of the transfer's log row.
QString TransferLogText(const QList<ListedCompany>& companies, const QString& userName);

}  // namespace customers
