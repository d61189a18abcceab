/*
 * Turns order data into print records and takes a finished print document to the report preview.
 * The helpers build the company head, the line records, the memo text and the print count
 * independently of each other. PreviewDocument then runs in a fixed order: template, data file,
 * preview. A step that fails ends it early with a text in the outcome.
 */
#include "CorvaClient/foundation/documents/order_print.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "remotedata/text/value_text.h"

#include <QDate>

#include <algorithm>

using documents::LineValues;
using documents::PrintValues;

namespace documents {

// A name or telephone of blanks alone counts as not typed; any other text is used as given, outer
// blanks included.
PrintValues OwnCompanyHead(const QString& nameOverride, const QString& telOverride) {
    return {
        {QStringLiteral("MycompanyName"), nameOverride.trimmed().isEmpty() ? CompanyProfile.CompanyName : nameOverride},
        {QStringLiteral("MycompanyEngName"), CompanyProfile.CompanyEngName},
        {QStringLiteral("MyAddress"), CompanyProfile.Address},
        {QStringLiteral("MyTel"), telOverride.trimmed().isEmpty() ? CompanyProfile.Telephone : telOverride},
        {QStringLiteral("MyFax"), CompanyProfile.Fax},
        {QStringLiteral("MyWebSite"), CompanyProfile.Homepage},
        {QStringLiteral("CurrentDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}};
}

QList<PrintValues> MergedRecords(const QList<LineValues>& lines, const QStringList& fields, const QString& priceField,
                                 int& rows) {
    const QList<LineValues> merged = documents::MergeForPrint(lines);
    // Counted before the filter below: with 5 merged rows of which 2 lack a model, rows is 5 and 3
    // records come back. Negative quantities pass the filter.
    rows = merged.size();
    QList<PrintValues> records;
    for (const LineValues& row : merged)
        if (!row.value(QStringLiteral("pmodel")).trimmed().isEmpty() &&
            StrToFloatOrZero(row.value(QStringLiteral("pquantity")).trimmed().toStdString()) != 0)
            records << documents::RecordOf(row, fields, priceField, priceField);
    return records;
}

QString RemarkText(const QString& memo) {
    QString text;
    // Splitting an empty text still yields one empty line, which would print as a lone line break.
    if (memo.isEmpty()) return text;
    for (const QString& line : memo.split(QLatin1Char('\n'))) text += line + QStringLiteral("\r\n");
    return text;
}

int PrintCount(Tbaseform& road, const QString& companyCode, const QString& column, bool raise) {
    const QString id =
        road.QueryOneField(QStringLiteral("select top 1 CustomerID from customer where CompanyCode=") +
                           baseform::SqlT(companyCode.trimmed()) + QStringLiteral(" order by CustomerType"));
    // Without a customer there is nothing to raise, so this returns before the update.
    if (id.isEmpty()) return 1;
    // The column goes into the statement as a bare name, so it must be one of customer's columns.
    // A null count starts from 0 and becomes 1.
    if (raise)
        road.ExecAnSql(QStringLiteral("update customer set ") + column + QStringLiteral("=isnull(") + column +
                       QStringLiteral(",0)+1 where CustomerID=") + id);
    // Read after the update, so a raised count includes this print. A stored null or 0 gives 1.
    return std::max(1, road.QueryOneField(QStringLiteral("select ") + column +
                                          QStringLiteral(" from customer where CustomerID=") + id)
                           .toInt());
}

PrintOutcome PreviewDocument(Tbaseform& road, const QString& folder, const QString& item, const QString& templatePath,
                             const QString& fields, const documents::PrintDocument& document) {
    PrintOutcome outcome;
    // The paths are compared as text and joined without a separator, so folder must already end
    // with one.
    if (templatePath == folder + item + QStringLiteral(".xml")) {
        const documents::TemplateState state = documents::SyncTemplate(road, folder, item);
        if (state == documents::TemplateState::Missing) {
            outcome.warning = QStringLiteral("打印模板不存在：") + item + QStringLiteral(".xml");
            return outcome;
        }
        if (state == documents::TemplateState::ReadFailed) {
            outcome.warning = QStringLiteral("读取打印模板失败");
            return outcome;
        }
    }
    QString error;
    const QString dataPath = folder + item + QStringLiteral("pro.xml");
    if (!documents::WritePrintData(dataPath, document, &error)) {
        outcome.failure = QStringLiteral("打印数据无法写入：") + error;
        return outcome;
    }
    // The preview gets the path of the data file, not the data, so the file has to be written
    // first.
    modules::ReportPreview(templatePath, fields, dataPath);
    outcome.previewed = true;
    return outcome;
}

}  // namespace documents
