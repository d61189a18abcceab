#pragma once
// The print of an order document, without a widget: the parts of its print
// data that come from the own company, the lines and the memo, the
// customer's print count, and the road from the print data to the preview
// (template in step, data file beside the program, the report library
// called). The order window gathers its inputs into a documents::PrintDocument
// and tells the user what the outcome says.
#include "CorvaClient/foundation/documents/print_data.h"

#include <QString>

class Tbaseform;

namespace documents {

// The own company's name, address, telephone and the like as the print
// data heads them; a typed name or telephone stands for the profile's.
documents::PrintValues OwnCompanyHead(const QString& nameOverride, const QString& telOverride);

// The lines merged for printing, one record per printed row with a model
// and a quantity, the columns `fields` in their order; `rows` gets the
// number of merged rows (the padding counts them).
QList<documents::PrintValues> MergedRecords(const QList<documents::LineValues>& lines, const QStringList& fields,
                                            const QString& priceField, int& rows);

// The memo as the templates print it: each line ended by CR LF.
QString RemarkText(const QString& memo);

// The company's print count (a column of customer) as stored, raised first
// where it is stored when `raise` is set, so that two users printing at
// once both count; 1 without a customer row.
int PrintCount(Tbaseform& road, const QString& companyCode, const QString& column, bool raise);

struct PrintOutcome {
    bool previewed = false;
    QString warning;  // what the user must fix (a missing template)
    QString failure;  // what went wrong underneath
};

// The system template `item` is brought in step with the database first
// (a user's own template is taken as it is); then the data file
// "<item>pro.xml" is written beside the program and previewed.
PrintOutcome PreviewDocument(Tbaseform& road, const QString& folder, const QString& item, const QString& templatePath,
                             const QString& fields, const documents::PrintDocument& document);

}  // namespace documents
