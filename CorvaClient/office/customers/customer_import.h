#pragma once
// Companies read from the rows of an import file: which of the file's
// columns the user ticked, the company each row makes, and the batches
// that store them with their log rows.
#include "CorvaClient/foundation/models/customer_models.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace customers {

// The optional columns in the order they follow code and name in a file.
enum ImportColumn {
    kLinkMan,
    kPhone,
    kFax,
    kHomepage,
    kAddress,
    kPostcode,
    kPrimaryBusiness,
    kIntroduction,
    kRemark,
    kBank,
    kBankCount,
    kImportColumnCount
};

// Code and name always, then one column per ticked box.
int ChosenColumnCount(const QList<bool>& ticked);

// The company of one data row: trimmed code and name, the ticked columns
// in order while the row has them. Nothing for an empty code or name.
std::optional<TModelcustomer> CompanyFromRow(const QStringList& cells, const QList<bool>& ticked, int kind);

// A company ready to be stored: its GUID, creator, times.
void StampNewCompany(TModelcustomer& company, int userId, const QString& userName, const QDateTime& now);

// Stores the company with its log row unless its code is taken for its
// kind meanwhile.
QString ImportStatement(const TModelcustomer& company);
// The log title of an imported company.
QString ImportLogTitle(int kind);

// "select CompanyCode from Customer where CustomerType=<kind>".
QString CompanyCodesSql(int kind);
// How many of these companies are stored.
QString StoredCountSql(const QStringList& guids);

}  // namespace customers
