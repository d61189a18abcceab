/*
 * Turns document lines into the XML content of a print and keeps the template file in step with
 * the database. MergeForPrint joins equal lines, RecordOf turns one line into the values of one
 * record, and WritePrintData writes a filled PrintDocument in a single pass. Lines are looked up
 * by lower-case field name throughout, while the XML keeps the names its caller gives.
 * SyncTemplate stands apart: it compares the file with the database row and reports whether a
 * template can be used.
 */
#include "CorvaClient/foundation/documents/print_data.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "remotedata/files/file_utils.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

using namespace baseform;

namespace documents {

namespace {

// A field the line lacks reads as empty text, so it is converted just like a blank one.
double Num(const LineValues& line, const char* field) {
    return StrToFloatOrZero(line.value(QString::fromLatin1(field)).trimmed().toStdString());
}

// Elements follow the list order, and a name may occur twice. The names must be valid XML element
// names; the writer escapes only the texts.
void WriteValues(QXmlStreamWriter& xml, const PrintValues& values) {
    for (const auto& [name, text] : values) xml.writeTextElement(name, text);
}

}  // namespace

// QSaveFile collects the output in a temporary file, so an older file at the path stays whole
// until commit. The error pointer may be null.
bool WritePrintData(const QString& path, const PrintDocument& document, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // The declaration names the encoding in lower case, as the templates' readers expect.
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    // Starts on the same device after the declaration is written, so the elements follow it.
    // writeStartDocument is left out because it would add a second declaration.
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("Root"));
    WriteValues(xml, document.head);
    xml.writeStartElement(QStringLiteral("Records"));
    for (const PrintValues& record : document.records) {
        xml.writeStartElement(QStringLiteral("Record"));
        WriteValues(xml, record);
        xml.writeEndElement();
    }
    // Each padding record holds one empty pmodel element, so it counts as a record but shows no
    // text. A padding of 0 or less adds none.
    for (int i = 0; i < document.padding; ++i) {
        xml.writeStartElement(QStringLiteral("Record"));
        xml.writeEmptyElement(QStringLiteral("pmodel"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    WriteValues(xml, document.tail);
    xml.writeEndElement();
    xml.writeEndDocument();
    // A write that failed earlier makes commit fail too, so this one check covers all the writes
    // above.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// Rows stand in the order of their first line, which also supplies the fields that are not added
// up. Quantities 2 and 3 with tax amounts 3 and 4.5 give one row of 5 and 7.5.
QList<LineValues> MergeForPrint(const QList<LineValues>& lines) {
    static const QStringList kKeys = {QStringLiteral("pmodel"), QStringLiteral("pproductor"),
                                      QStringLiteral("ppackage"), QStringLiteral("pproductdate"),
                                      QStringLiteral("companycode")};
    QList<LineValues> rows;
    for (const LineValues& line : lines) {
        LineValues* same = nullptr;
        for (LineValues& row : rows) {
            // The price is compared as a number, so 1.5 equals 1.50; the other keys must match as
            // exact text, case included.
            bool equal = Num(row, "psellprice") == Num(line, "psellprice");
            for (const QString& key : kKeys) equal = equal && row.value(key) == line.value(key);
            if (equal) {
                same = &row;
                break;
            }
        }
        if (!same) {
            rows.append(line);
            continue;
        }
        // The pointer into rows holds here because nothing is appended between finding the row and
        // adding to it.
        for (const char* field : {"pquantity", "paymentamount", "paymenttaxamount"})
            (*same)[QString::fromLatin1(field)] = NumberText(Num(*same, field) + Num(line, field));
    }
    return rows;
}

PrintValues RecordOf(const LineValues& line, const QStringList& columnFields, const QString& unitPriceField,
                     const QString& priceField) {
    PrintValues record;
    const double quantity = Num(line, "pquantity");
    // The price is only tested for 0; the printed unit price comes from the tax amount. A tax
    // amount of 58.5 at quantity 5 prints 11.7.
    const double price = StrToFloatOrZero(line.value(priceField.toLower()).trimmed().toStdString());
    for (const QString& field : columnFields) {
        QString text = line.value(field.toLower());
        if (field.compare(unitPriceField, Qt::CaseInsensitive) == 0)
            // A quantity of 0 has no unit price; it prints 0 rather than no number.
            text = price == 0 || quantity == 0 ? QStringLiteral("0")
                                               : NumberText(Num(line, "paymenttaxamount") / quantity);
        else if (text.trimmed().isEmpty())
            text = QStringLiteral(" ");
        record.append({field, text});
    }
    return record;
}

// The folder must end in a separator, since the item name is appended directly.
TemplateState SyncTemplate(Tbaseform& form, const QString& folder, const QString& item) {
    const QString path = folder + item + QStringLiteral(".xml");
    const QString template64 =
        form.QueryOneField(QStringLiteral("select [Template] from printTemplate where Printitem=") + SqlT(item));
    const QString md5 =
        form.QueryOneField(QStringLiteral("select md5 from PrintTemplate where printitem=") + SqlT(item));
    const bool onDisk = QFileInfo::exists(path);
    if (!onDisk && template64.isEmpty()) return TemplateState::Missing;
    // A template that has no checksum is not written to disk when the file is missing.
    if (md5.isEmpty() && !onDisk) return TemplateState::ReadFailed;
    // Both checksums are lowered first, so hex digits in another case do not cause a rewrite.
    // Without a stored checksum the file on disk is kept as it is.
    if (!onDisk ||
        (!md5.isEmpty() && QString::fromStdString(FileMD5Hex(path.toStdString())).toLower() != md5.toLower())) {
        if (template64.isEmpty()) return onDisk ? TemplateState::Ready : TemplateState::Missing;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return TemplateState::ReadFailed;
        file.write(QByteArray::fromBase64(template64.toLatin1()));
        if (!file.commit()) return TemplateState::ReadFailed;
    }
    return TemplateState::Ready;
}

// Two dots in a row are refused anywhere, so a..b fails while a.b passes. Outer blanks are ignored
// for the test only; the caller's text keeps them.
bool IsPlainTemplateName(const QString& name) {
    const QString n = name.trimmed();
    return !n.isEmpty() && n != QLatin1String(".") && !n.contains(QLatin1String("..")) &&
           !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && !n.contains(QLatin1Char(':'));
}

}  // namespace documents
