/*
 * Takes in a new processing order of up to nine lines, stores it and prints it. BtnSubmitClick
 * drives the sequence: Save checks the inputs, builds the order, asks for confirmation and stores
 * it, then PrintJiagong prints and the window closes. The print data is read from the inputs and
 * the line table again, not from the stored order, so these must stay untouched between the two
 * steps. Head inputs, table and lookups come largely from the base class, which this class adjusts
 * through its overrides.
 */
#include "CorvaClient/trade/processing/order_addjiagong_form.h"

#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "remotedata/text/money_text.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace documents;

namespace {

// stockID and Pcostprice stand in both lists: the first makes them columns of the line, the second
// keeps them out of sight.
const QList<TOrderEntryForm::LineColumn> kJiagongColumns =
    TOrderEntryForm::LineColumns({"Pmodel", "Pproductor", "ppackage", "pproductdate", "packaging", "Storelocation",
                                  "Marking", "pquantity", "Weight", "pprice", "PsellPrice", "PayMentAmount",
                                  "PayMentTaxAmount", "CompanyCode", "ReplaceModel", "Pmemo", "stockID", "Pcostprice"},
                                 // Kept with the line, never shown.
                                 {"stockID", "Pcostprice"});

// The line fields passed on for printing, separated by semicolons. The cost price and the stock id
// are not among them.
const char* const kJiagongFields =
    "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;Weight;PSellPrice;"
    "PayMentTaxamount;Pmemo";

}  // namespace

TOrder_AddJiagongForm::TOrder_AddJiagongForm(QWidget* parent) : TSellEntryForm(records::DocumentKind::JiagongOrder, parent) {
    setObjectName(QStringLiteral("TOrder_AddJiagongForm"));
    setWindowTitle(QStringLiteral("加工单"));
    FormCreate();
    AddSellHead({QStringLiteral("销售送货"), QStringLiteral("客户自提"), QStringLiteral("货运")});
    Boxpaytype = AddCombo(
        "Boxpaytype", QStringLiteral("收款方式："),
        {QStringLiteral("现金"), QStringLiteral("银行转帐"), QStringLiteral("支票"), QStringLiteral("其他")}, false);
    BoxMoneyType = AddCombo(
        "BoxMoneyType", QStringLiteral("收款币种："),
        {QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港元"), QStringLiteral("其他")}, false);
    EdtPayed = AddEdit("EdtPayed", QStringLiteral("已收款："), true);
    EdtRate = AddEdit("EdtRate", QStringLiteral("税率："), true);
    EdtFreight = AddEdit("EdtFreight", QStringLiteral("客户承担运费："), true);
    EdtOthermoney = AddEdit("EdtOthermoney", QStringLiteral("客户承担其他费用："), true);
    AddReceMoneyman();
    AddTotal();
    RecvMoneyDate = AddDate("RecvMoneyDate", QStringLiteral("收款期限："));
    Remark = AddMemo("Remark", QStringLiteral("备注："));
    BuildLineGrid(kJiagongColumns, QStringLiteral("addjiagongorder"));
    SetFooterSums({QStringLiteral("PayMentAmount")});
    SetPickColumns(documents::SellPickColumns({"PUnit", "Description", "Description2"}));
    // A tenth line cannot be typed either.
    pmodelgrid->OnCellChanging = [](QObject*, int, int row, bool& canChange) { canChange = row < kMaxLines; };

    QPushButton* submit = AddButton("BtnSubmit", QStringLiteral("保存"));
    AddTemplateButton("btnTemplate", "acttemplatejiagong", QStringLiteral("加工单模板"));
    AddCloseButton(true);
    connect(submit, &QPushButton::clicked, this, &TOrder_AddJiagongForm::BtnSubmitClick);
    // A failure to load the user names is reported, but the window is still built, with its
    // handlers connected below.
    try {
        FillUserCombos({edtSendman, edtSeller, edtReceMoneyman});
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // Set before the handlers are connected, so this first value starts no recomputation.
    EdtRate->setText(QStringLiteral("0"));
    // Runs on each change of the code, whether typed or set by the program, so a lookup can happen
    // at every keystroke.
    connect(EdtCode, &QLineEdit::textChanged, this, &TOrder_AddJiagongForm::CustomerLookup);
    // These four belong to the whole order, not to one line, so a change in any of them recomputes
    // the entire table.
    for (QLineEdit* e : {EdtRate, EdtFreight, EdtOthermoney, EdtPayed})
        connect(e, &QLineEdit::textChanged, this, [this] { RecomputeAllLines(); });
}

// The seller defaults to the logged-in user. If that name is not in the list, findText gives -1
// and the box is left with no selection. The names were loaded by the constructor, so they are
// there by now.
void TOrder_AddJiagongForm::PrepareNew() {
    MakeCode(edtordernum);
    for (QDateEdit* d : {edtSellDate, edtOrderdate, EdtDeliverdate, RecvMoneyDate}) d->setDate(QDate::currentDate());
    edtSeller->setCurrentIndex(edtSeller->findText(CurrentUserName));
}

// An empty code leaves the customer inputs as they are. The exception is caught here because the
// method runs as a signal handler, and Qt does not support exceptions leaving one.
void TOrder_AddJiagongForm::CustomerLookup() {
    const QString code = EdtCode->text().trimmed();
    if (code.isEmpty()) return;
    try {
        ShowKnownCustomer(code);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

// Returns an empty statement below three characters: "78" gives none, "780" gives a query. The row
// and the column picked from make no difference.
QString TOrder_AddJiagongForm::PickListSql(int, const QString& key, bool) const {
    return key.size() < 3 ? QString() : JiagongPickListSql(key);
}

// Adds an empty line once the last one has been filled, until the table is full. With three lines,
// a pick in row 2 (counted from 0) adds a fourth, while a pick in row 0 adds none; with nine
// lines, row 8 adds none.
void TOrder_AddJiagongForm::FillFromPick(int row, const LineValues& stock, bool replaceColumn) {
    TSellEntryForm::FillFromPick(row, stock, replaceColumn);
    if (pmodelgrid->RowCount() <= row + 1 && pmodelgrid->RowCount() < kMaxLines) pmodelgrid->AddRow();
}

// The empty optional says that there is no earlier order whose identity could be kept. `skipped`
// is handed to the line conversion for the lines it leaves out, and the caller passes it on to the
// confirmation.
TModelSellOrderEx TOrder_AddJiagongForm::BuildOrder(int& skipped) const {
    TModelSellOrderEx o;
    IdentityInto(o, &TModelSellOrderEx::SalesOrderGUID, std::optional<TModelSellOrderEx>());
    SellHeaderInto(o);
    SellLinesInto(o, skipped);
    return o;
}

// Returns true only after the order was stored. A missing input, a declined confirmation or a
// failed store each end it with false, and the window stays open.
bool TOrder_AddJiagongForm::Save() {
    // Every save stores a new order: the window has no edit mode.
    if (!CheckSave(RequiredInputs())) return false;
    int skipped = 0;
    TModelSellOrderEx order = BuildOrder(skipped);
    if (!ConfirmSave(int(order.Stocks.size()), skipped)) return false;
    // Starts empty because no earlier order is being changed; it is not read after the call.
    std::optional<TModelSellOrderEx> stored;
    return StoreOrder(documents::kJiagongOrder, order, stored);
}

// The order is already stored when printing starts, so the result of the print is not looked at:
// the window closes as accepted even if the print failed.
void TOrder_AddJiagongForm::BtnSubmitClick() {
    if (!Save()) return;
    PrintJiagong();
    modalResult = QDialog::Accepted;
    close();
}

// The head is put together from three parts: the own company, the values common to selling
// documents and those added here. Cost joins both charges borne by the customer, so other costs of
// 15 and freight of 30 print as 45.
documents::PrintDocument TOrder_AddJiagongForm::JiagongPrintData(int times) const {
    documents::PrintDocument doc;
    doc.head = documents::OwnCompanyHead(QString(), QString());
    doc.head << SellPrintHead();
    doc.head << PrintValues{{"BigAmount", QString::fromStdString(MoneyToChineseCapital(HeaderNumber(edtneed)))},
                            {"NumAmount", edtneed->text()},
                            {"CurrentReceive", EdtPayed->text()},
                            {"Cost", NumberText(HeaderNumber(EdtOthermoney) + HeaderNumber(EdtFreight))},
                            {"AddUserName", CurrentUserName},
                            {"Sendman", edtSendman->currentText()},
                            {"OrderTimes", OrderTimesText(times)}};
    QList<LineValues> lines;
    for (int row = 0; row < LineCount(); ++row) lines << Line(row);
    // MergedRecords reports in `rows` how many rows it made, and padding fills the table up to
    // eight: 5 rows get 3 empty ones. A count of 9 would give -1, which max turns into 0.
    int rows = 0;
    doc.records = MergedRecords(lines, rows);
    doc.padding = std::max(0, 8 - rows);
    return doc;
}

// Returns false without printing when there are no lines or when an exception occurs; both are
// shown to the user here, so the caller need not report them.
bool TOrder_AddJiagongForm::PrintJiagong() {
    if (LineCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("产品信息必须输入"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    try {
        // Fetched first because the count is itself printed, as OrderTimes.
        const int times = PrintCount(QStringLiteral("JiagongTimes"), true);
        return PrintDocument(QStringLiteral("JiagongOrder"), ProgramFolder() + QStringLiteral("JiagongOrder.xml"),
                             QString::fromLatin1(kJiagongFields), JiagongPrintData(times));
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
}

static modules::ModuleRegistration registration(QStringLiteral("TOrder_AddJiagongForm"),
                                                [](QWidget* owner) { return new TOrder_AddJiagongForm(owner); });
