// The sales order list's customer statements, profit chart and arrears.
#include "CorvaClient/trade/sales/order_qry_sell_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/documents/print_data.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/program_folder.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/sales/chose_option_form.h"
#include "CorvaClient/trade/sales/sell_reports_sql.h"
#include "CorvaClient/trade/sales/tee_sellmoney_form.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/text/value_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>

#include <memory>

namespace {

// A record's values: dates as days, every other column as its text.
documents::PrintValues RecordOf(const TClientDataSet& rows, int row) {
    documents::PrintValues values;
    for (int c = 0; c < rows.FieldCount(); ++c) {
        const TField& field = rows.Fields(c);
        const rd::Variant& v = rows.CellValue(row, c);
        QString text = QString::fromStdString(rows.CellText(row, c));
        // Ten characters are the length of a yyyy-MM-dd date, so cutting there drops the time of
        // day. Null dates are left with the text CellText gives.
        if (field.DataType() == rd::FieldType::DateTime && !v.IsNull()) text = text.left(10);
        values << qMakePair(QString::fromStdString(field.FieldName()), text);
    }
    return values;
}

// Adds up one column over the loaded records without moving the current one. Null cells are
// skipped, and a column the result does not have gives 0, because the loop condition tests f
// before it is used.
double Sum(const TClientDataSet& rows, const char* field) {
    const TField* f = rows.FindField(field);
    double sum = 0;
    for (int r = 0; f && r < rows.RecordCount(); ++r)
        if (!rows.CellValue(r, f->Index()).IsNull()) sum += rows.CellValue(r, f->Index()).ToDouble();
    return sum;
}

}  // namespace

void TOrder_QrySellForm::actPairMoneyExecute() {
    PrintStatement(false);
}

void TOrder_QrySellForm::N5Click() {
    PrintStatement(true);
}

// Serves both statements: the summary and, when detailed is true, the one by order line. The steps
// run from checking the filters through the query and the print template to the data file and the
// preview. Each failed step returns at once, so the preview opens only after a data file was
// written.
void TOrder_QrySellForm::PrintStatement(bool detailed) {
    // A statement is made out for a customer, so a text of blanks counts as none and the cursor
    // goes back to the field.
    const QString customer = edtbuyer->text().trimmed();
    if (customer.isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("请输入要对账的客户编码"), QStringLiteral("提示"),
                             modules::MsgIcon::None);
        edtbuyer->setFocus();
        return;
    }
    // BuyerType also offers address, contact, phone and fax for the list search. The message asks
    // for code or name, and the focus moves to the choice that has to change.
    if (!sales::PairKeyAllowed(BuyerType->currentIndex())) {
        modules::ShowMessage(this, QStringLiteral("对账请按客户编码或客户名称查找"), QStringLiteral("提示"),
                             modules::MsgIcon::None);
        BuyerType->setFocus();
        return;
    }
    const sales::PairFilter filter{edtbuyer->text(), BuyerType->currentIndex(), datetime1->date(), datetime2->date()};
    // The summary and the detail use differently named queries. The detail shares tmpqry with the
    // profit chart, so the data set is closed before it is filled again.
    TClientDataSet* rows = GetAnQuery(detailed ? QStringLiteral("tmpqry") : QStringLiteral("tmpduiqry"));
    rows->Close();
    try {
        QuerySql(detailed ? sales::PairDetailSql(filter) : sales::PairSummarySql(filter), rows);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    if (rows->RecordCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("没有满足条件的销售单"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return;
    }
    const QString item = detailed ? QStringLiteral("SellPairDetail") : QStringLiteral("SellPair");
    const QString folder = modules::ProgramFolder();
    // Runs after the query, so an empty result ends the method before the template is touched. A
    // failed read is reported here, while a missing template ends the run without a message from
    // this method.
    const documents::TemplateState state = documents::SyncTemplate(*this, folder, item);
    if (state == documents::TemplateState::ReadFailed) {
        modules::ShowMessage(this, QStringLiteral("读取打印模板失败"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return;
    }
    if (state == documents::TemplateState::Missing) return;
    // The customer's values in the head are read with TextOf, which is given no row number. They
    // therefore come from the current record, and this call makes that the first one.
    rows->First();
    documents::PrintDocument doc;
    doc.head = {{"MycompanyName", CompanyProfile.CompanyName},
                {"MycompanyEngName", CompanyProfile.CompanyEngName},
                {"MyAddress", CompanyProfile.Address},
                {"MyTel", CompanyProfile.Telephone},
                {"MyFax", CompanyProfile.Fax},
                {"MyWebSite", CompanyProfile.Homepage},
                {"CurrentDate", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                {"Customer", models::TextOf(*rows, "companyname")},
                {"LinkMan", models::TextOf(*rows, "Linkman")},
                {"Phone", models::TextOf(*rows, "Phone")},
                {"Fax", models::TextOf(*rows, "fax")}};
    // RecordOf() is given the row number, so the loop leaves the current record where it is.
    for (int r = 0; r < rows->RecordCount(); ++r) doc.records << RecordOf(*rows, r);
    if (detailed) {
        doc.tail = {{"TotalAmount", baseform::SqlN(Sum(*rows, "PaymentTaxAmount"))}};
    } else {
        // The open amount is worked out from the two totals: with NumAmount adding up to 1000 and
        // PayAmount to 300, notpayTotal is 700. The detailed statement has the single total of
        // PaymentTaxAmount.
        const double owed = Sum(*rows, "NumAmount"), paid = Sum(*rows, "PayAmount");
        doc.tail = {{"PayTotalAmount", baseform::SqlN(paid)},
                    {"notpayTotal", baseform::SqlN(owed - paid)},
                    {"TotalAmount", baseform::SqlN(owed)}};
    }
    // Folder and item are joined without a separator, so ProgramFolder() has to return a path that
    // ends in one. For the summary this gives SellPairpro.xml for the data, next to the template
    // SellPair.xml.
    const QString data = folder + item + QStringLiteral("pro.xml");
    QString error;
    if (!documents::WritePrintData(data, doc, &error)) {
        modules::ReportFailure(this, error);
        return;
    }
    // The field list differs between the two statements, and its names have to match columns of
    // the query just run, since RecordOf() writes the records under the query's own field names.
    modules::ReportPreview(folder + item + QStringLiteral(".xml"),
                           detailed ? QStringLiteral("OrderCode;OrderDate;pmodel;pproductor;PPackage;PProductdate;"
                                                     "Packaging;Pquantity;PSellprice;PaymentTaxAmount")
                                    : QStringLiteral("OrderCode;OrderDate;NumAmount;PayAmount;packaging;notpay;Remark"),
                           data);
    // From here on it is about the log entry, which is written for the summary alone.
    if (detailed) return;
    // With equal dates the log text carries the customer only. From 1 to 31 January 2024 it gains
    // 时间：2024-01-01-2024-01-31.
    const QString period = filter.date1 == filter.date2
                               ? QString()
                               : QStringLiteral("时间：") + filter.date1.toString(QStringLiteral("yyyy-MM-dd")) +
                                     QLatin1Char('-') + filter.date2.toString(QStringLiteral("yyyy-MM-dd"));
    records::LogQuietly(*this, QStringLiteral("对账"), QString(), QStringLiteral("客户:") + edtbuyer->text() + period,
                        0);
}

void TOrder_QrySellForm::N3Click() {
    modules::ShowMessage(
        this, QStringLiteral("1、输入需要对账的客户的编码或者公司名\r\n2、选择单据建立日期的范围\r\n3、点击“对账按钮”"),
        QStringLiteral("帮助"), modules::MsgIcon::Information);
}

void TOrder_QrySellForm::actSellCountMoneyExecute() {
    // The chart needs a period, so equal dates are turned down before the user is asked for a
    // grouping.
    if (datetime1->date() == datetime2->date()) {
        modules::ShowMessage(this, QStringLiteral("请选择统计的时间段"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return;
    }
    TChoseOptionForm chooser(this);
    chooser.ClearOptions();
    for (const char* option : {"按销售员统计", "按客户统计", "按日期统计", "按产品型号统计"})
        chooser.AddOption(QString::fromUtf8(option));
    // A negative choseitem means that no option was picked, which is treated like a cancelled
    // dialog.
    if (modules::RunModal(&chooser) != QDialog::Accepted || chooser.choseitem < 0) return;
    // The position of the option is passed on unchanged as the grouping, so the order of the four
    // texts above has to agree with what ProfitSql, ProfitTitle and ProfitItems take each number
    // to mean. The third pair of values limits the figures to the user's own orders unless
    // MaySeeAll() holds.
    const sales::ProfitFilter filter{chooser.choseitem, datetime1->date(), datetime2->date(),
                                     !MaySeeAll(),      CurrentUserId,     CurrentUserName};
    TClientDataSet* rows = GetAnQuery(QStringLiteral("tmpqry"));
    rows->Close();
    try {
        QuerySql(sales::ProfitSql(filter), rows);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    TTee_SellMoneyForm chart(this);
    chart.title = sales::ProfitTitle(filter.group);
    // The figures are copied out of the data set before it is closed, so the chart does not depend
    // on tmpqry while its dialog is open.
    chart.ditems = sales::ProfitItems(*rows, filter.group);
    rows->Close();
    chart.DispItems(chart.ditems);
    modules::RunModal(&chart);
}

void TOrder_QrySellForm::actCountQianExecute() {
    // The window is created by its registered name, so this form needs no header of it. If nothing
    // is created the method just returns; otherwise the unique_ptr deletes the window once the
    // dialog ends.
    std::unique_ptr<QWidget> arrears(modules::ModuleRegistry::Create(QStringLiteral("TMoneyQianCountFrm")));
    if (!arrears) return;
    // Set before the dialog runs, so the window can read it when it opens.
    arrears->setProperty("moneytype", 1);
    modules::RunModal(arrears.get());
}
