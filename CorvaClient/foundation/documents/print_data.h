#pragma once
// The content file that a trade document hands to the report library: head
// values, one record per printed line, padding records that fill the page,
// and tail values. Also the merging of equal lines and the template kept in
// step with the database.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Tbaseform;

namespace documents {

using PrintValues = QList<QPair<QString, QString>>;
// One line of a document: field name in lower case -> text.
using LineValues = QHash<QString, QString>;

struct PrintDocument {
    PrintValues head;            // children of Root before the records
    QList<PrintValues> records;  // one "Record" each
    int padding = 0;             // padding records after them
    PrintValues tail;            // children of Root after the records
};

// "Root" in UTF-8; false (and the reason) when the file cannot be written.
bool WritePrintData(const QString& path, const PrintDocument& document, QString* error);

// Lines of the same model, brand, package, date code, sale price and supplier
// code become one, their quantities and amounts added up.
QList<LineValues> MergeForPrint(const QList<LineValues>& lines);

// One record: a child per column field in the grid's order, the field's
// text or one blank. The unit-price column gets the tax-inclusive unit
// price (tax amount / quantity), "0" when the price or the quantity is 0.
PrintValues RecordOf(const LineValues& line, const QStringList& columnFields, const QString& unitPriceField,
                     const QString& priceField);

// The template file of the item beside the program, written from the
// database when missing or different.
enum class TemplateState { Ready, Missing, ReadFailed };
TemplateState SyncTemplate(Tbaseform& form, const QString& folder, const QString& item);

// A template name typed by the user is a plain name inside its folder: no
// separators, no drive, no way up.
bool IsPlainTemplateName(const QString& name);

}  // namespace documents
