/*
 * Lets the user enter, edit, store and print an in-stock order. A new order starts with a number
 * and today's date, while a stored one is loaded, kept as a snapshot and shown. Typing a supplier
 * code fills the supplier fields or marks the supplier as new. Saving checks the header, builds
 * the order from the window, asks the user, stores it and then adds a new supplier. Printing reads
 * the window, not the stored order.
 */
#include "CorvaClient/trade/purchase/order_addstock_form.h"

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
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace baseform;
using namespace documents;

namespace {

// The pick list's columns, as the window shows them and the rights list them.
QList<TOrderPickList::Column> PickColumns() {
    // The constructor and the catalogue entry both take the columns from here, so the window and
    // its description cannot drift apart.
    return documents::BuyPickColumns();
}

// A field added here also needs a place in Dispdata and BuildOrder; otherwise it would not be
// reloaded or not be stored.
const QList<TOrderEntryForm::LineColumn> kBuyColumns =
    TOrderEntryForm::LineColumns({"Pmodel", "Pproductor", "ppackage", "pquantity", "Punit", "Weight", "pproductdate",
                                  "packaging", "pcostprice", "pprice", "PayMentAmount", "PaymentTaxAmount",
                                  "Storelocation", "Marking", "Pmemo", "Description", "Description2", "Description3"});

// The line fields handed to the print, separated by semicolons. The list is shorter than the
// grid's: weight, unit and pprice, for instance, are not in it.
const char* const kBuyFields =
    "pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;PCostPrice;PayMentTaxamount;"
    "Pmemo";

}  // namespace

TOrder_addStockForm::TOrder_addStockForm(QWidget* parent) : TOrderEntryForm(records::DocumentKind::BuyOrder, parent) {
    setObjectName(QStringLiteral("TOrder_addStockForm"));
    setWindowTitle(QStringLiteral("入库单"));
    FormCreate();
    prepareDelay_ = loadDelay_ = 100;
    edtordernum = AddNumberEdit("edtordernum", QStringLiteral("入库单号："));
    edtOrderDate = AddDate("edtOrderDate", QStringLiteral("入库日期："));
    EdtBuyer = AddCombo("EdtBuyer", QStringLiteral("采购员："), {}, false);
    AddCompanyInputs(QStringLiteral("供应商编码：*"), QStringLiteral("供应商名称：*"), QStringLiteral("供应商联系人："),
                     2);
    Boxpaytype = AddCombo("Boxpaytype", QStringLiteral("交易方式："),
                          {QStringLiteral("现金"), QStringLiteral("银行转帐"), QStringLiteral("支票"),
                           QStringLiteral("挂欠"), QStringLiteral("其他")},
                          false);
    // Counted from 0, this preselects 挂欠, the fourth method.
    Boxpaytype->setCurrentIndex(3);
    BoxMoneyType = AddCombo("BoxMoneyType", QStringLiteral("交易币种："), {}, false);
    EdtReceiver = AddEdit("EdtReceiver", QStringLiteral("收货人："));
    EdtPayed = AddEdit("EdtPayed", QStringLiteral("已付款："), true);
    EdtRate = AddEdit("EdtRate", QStringLiteral("税率："), true);
    EdtFreight = AddEdit("EdtFreight", QStringLiteral("我方承担运费："), true);
    EdtOthermoney = AddEdit("EdtOthermoney", QStringLiteral("我方承担其他费用："), true);
    EdtMemo = AddEdit("EdtMemo", QStringLiteral("备注："));
    EdtneedPay = AddEdit("EdtneedPay", QStringLiteral("总金额："), true);
    BuildLineGrid(kBuyColumns, QStringLiteral("addbuyorder"));
    SetFooterSums({QStringLiteral("PayMentAmount")});
    SetPickColumns(PickColumns());

    HeaderPanel()->setObjectName(QStringLiteral("Panel2"));
    // Sends the panel's mouse events through eventFilter, where a click on an empty spot starts a
    // new line.
    HeaderPanel()->installEventFilter(this);

    QPushButton* submit = AddButton("BtnSubmit", QStringLiteral("保存"));
    QPushButton* print = AddButton("btnprint", QStringLiteral("打印"));
    AddTemplateButton("cxButton1", "actTemplateInstock", QStringLiteral("入库单模板"));
    AddCloseButton(false);
    connect(submit, &QPushButton::clicked, this, &TOrder_addStockForm::BtnSubmitClick);
    connect(print, &QPushButton::clicked, this, &TOrder_addStockForm::btnprintClick);

    // A failed load is reported and the window still opens. The users come first, so if they fail
    // the currencies are not loaded either.
    try {
        FillUserCombos({EdtBuyer});
        FillCurrencies(BoxMoneyType);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // Connected after the inputs are built. The signal also fires when code sets the text, so
    // Dispdata and StockLineAdded start the lookup too.
    connect(EdtCode, &QLineEdit::textChanged, this, &TOrder_addStockForm::SupplierLookup);
    // The rate affects the lines' tax amounts; freight and other costs enter the total in
    // CalcTotal.
    for (QLineEdit* e : {EdtRate, EdtFreight, EdtOthermoney})
        connect(e, &QLineEdit::textChanged, this, [this] { RecomputeAllLines(); });
}

bool TOrder_addStockForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HeaderPanel() && event->type() == QEvent::MouseButtonRelease) {
        auto* click = static_cast<QMouseEvent*>(event);
        // childAt returns null only where no input or label lies under the pointer, so clicks on
        // the fields keep their normal effect.
        if (click->button() == Qt::LeftButton && !HeaderPanel()->childAt(click->position().toPoint())) {
            AppendNewLine();
            return true;
        }
    }
    return TOrderEntryForm::eventFilter(watched, event);
}

// The new line's index equals the number of filled lines. With 2 lines it is row 2, so the grid
// must have at least 3 rows; a blank row already there is used again.
void TOrder_addStockForm::AppendNewLine() {
    const int row = LineCount();
    while (pmodelgrid->RowCount() <= row) pmodelgrid->AddRow();
    FocusGridColumn(ColumnOf(QStringLiteral("pmodel")));
    pmodelgrid->SetRow(row);
}

void TOrder_addStockForm::PrepareNew() {
    MakeCode(edtordernum);
    edtOrderDate->setDate(QDate::currentDate());
}

void TOrder_addStockForm::LoadStored() {
    try {
        TModelInstockEx order = GetBuyOrder(lastguid);
        // No such order: the snapshot stays unset and the window is left as it was.
        if (order.InStockGUID.isEmpty()) return;
        // BuildOrder takes the identity and in-stock date from this snapshot, and StoreOrder
        // receives it beside the edited order.
        OldInstockEx = order;
        Dispdata(order);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TOrder_addStockForm::Dispdata(const TModelInstockEx& value) {
    edtordernum->setText(value.OrderCode);
    edtOrderDate->setDate(value.InStockDate.date());
    // A buyer who is not in the box gives -1, which clears the selection.
    EdtBuyer->setCurrentIndex(EdtBuyer->findText(value.BuyerUserName));
    // Setting the text runs SupplierLookup at once, and that writes the supplier's current
    // details. The stored ones must therefore be shown afterwards.
    EdtCode->setText(value.CompanyCode);
    // The stored values win over the supplier's current ones.
    ShowCompanyOf(value);
    EdtReceiver->setText(value.ReceiveMan);
    ShowMoneyOf(value);
    EdtMemo->setText(value.Remark);
    // Removes lines already in the grid, so that showing an order again does not append its lines
    // twice.
    TOrderEntryForm::ClearAllData();
    // Stored amounts win: an amount changed after the audit shows and prints
    // as stored until the user types a quantity or a price.
    for (const TModelInstockOrderDetail& d : value.Stocks)
        AppendStoredLine({{"pmodel", d.PModel},
                          {"pproductor", d.PProductor},
                          {"ppackage", d.PPackage},
                          {"weight", NumberText(d.Weight)},
                          {"pproductdate", d.PProductDate},
                          {"pcostprice", NumberText(d.PCostPrice)},
                          {"pprice", NumberText(d.PPrice)},
                          {"storelocation", d.StoreLocation},
                          {"pmemo", d.PMemo},
                          {"packaging", d.Packaging},
                          {"marking", d.Marking},
                          {"punit", d.Punit},
                          {"description", d.Description},
                          {"description2", d.Description2},
                          {"description3", d.Description3},
                          {"pquantity", NumberText(d.PQuantity)},
                          {"paymentamount", NumberText(d.PayAmount)},
                          {"paymenttaxamount", NumberText(d.PayTaxAmount)}});
    // Comes last so that the stored total replaces any sum worked out while the money fields and
    // lines were being filled.
    EdtneedPay->setText(NumberText(value.TotalAmount));
}

// Runs at each change of the code, so half-typed codes are looked up too. An unknown code only
// sets the flag and leaves the name and address fields for the user to fill. An empty code or a
// failed lookup leaves the flag as it was.
void TOrder_addStockForm::SupplierLookup() {
    const QString code = EdtCode->text().trimmed();
    if (code.isEmpty()) return;
    try {
        const TModelcustomer supplier = GetCustomerByCode(code, 2);
        isnewcustomer = supplier.CustomerGuid.isEmpty();
        if (isnewcustomer) return;
        ShowCompany(supplier, {edtName, EdtMan, EdtTel, EdtFax, edtaddress});
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

QString TOrder_addStockForm::PickListSql(int row, const QString& key, bool replaceColumn) const {
    // Without a typed key, or for a column replacement, there is no statement to run.
    if (key.isEmpty() || replaceColumn) return QString();
    return BuyPickListSql(key, LineText(row, QStringLiteral("ppackage")), LineText(row, QStringLiteral("pproductor")),
                          LineText(row, QStringLiteral("pproductdate")));
}

// Copies the picked stock row into the line. The three description fields are not among those
// copied and keep their contents.
void TOrder_addStockForm::FillFromPick(int row, const LineValues& stock, bool) {
    for (const char* f : {"pmodel", "pproductor", "ppackage", "weight", "pproductdate", "packaging", "pprice",
                          "storelocation", "marking", "pmemo", "pcostprice", "punit"})
        SetLineText(row, QString::fromLatin1(f), stock.value(QString::fromLatin1(f)));
    // Received goods take the stock row's quantity; the user lowers it.
    SetLineText(row, QStringLiteral("pquantity"), stock.value(QStringLiteral("pquantity")));
    // Keeps a row below the filled one: after filling row 4 the grid has at least 6 rows.
    if (pmodelgrid->RowCount() <= row + 1) pmodelgrid->AddRow();
}

// Freight 100, lines of 678 with tax and other costs of 22 give 800. The grid's footer sums
// PayMentAmount instead, so the two figures normally differ.
void TOrder_addStockForm::CalcTotal() {
    EdtneedPay->setText(NumberText(HeaderNumber(EdtFreight) + SumOfLines(QStringLiteral("PaymentTaxAmount")) +
                                   HeaderNumber(EdtOthermoney)));
}

// The key is compared without regard to case. A blank supplier code is passed over, so it cannot
// erase one already entered; a filled one starts SupplierLookup.
void TOrder_addStockForm::StockLineAdded(const QVariantMap& stock) {
    for (auto it = stock.begin(); it != stock.end(); ++it)
        if (it.key().compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) == 0 &&
            !it.value().toString().trimmed().isEmpty())
            EdtCode->setText(it.value().toString());
}

// The order's identity and header are set before the loop, because each line copies the order's
// GUID and supplier code.
TModelInstockEx TOrder_addStockForm::BuildOrder(int& skipped) const {
    TModelInstockEx o;
    IdentityInto(o, &TModelInstockEx::InStockGUID, OldInstockEx);
    HeaderInto(o);
    // An edited order keeps its stored in-stock date.
    o.InStockDate = OldInstockEx ? OldInstockEx->InStockDate : AtDate(edtOrderDate->date());
    o.BuyerUserName = EdtBuyer->currentText();
    o.huirate = SelectedRate(BoxMoneyType);
    // Takes the total as the window shows it; the lines are not added up again here.
    o.TotalAmount = HeaderNumber(EdtneedPay);
    o.ReceiveMan = EdtReceiver->text();
    o.Remark = EdtMemo->text();
    // Rows left out are counted in skipped, which Save passes on to the user's confirmation.
    for (int row : KeptRows(skipped)) {
        TModelInstockOrderDetail d;
        d.PModel = LineText(row, "pmodel");
        d.PProductor = LineText(row, "pproductor");
        d.PPackage = LineText(row, "ppackage");
        d.PQuantity = LineNumber(row, "pquantity");
        d.Weight = LineNumber(row, "weight");
        d.PProductDate = LineText(row, "pproductdate");
        d.Packaging = LineText(row, "packaging");
        d.PCostPrice = LineNumber(row, "pcostprice");
        d.PPrice = LineNumber(row, "pprice");
        d.PayAmount = LineNumber(row, "paymentamount");
        d.PayTaxAmount = LineNumber(row, "paymenttaxamount");
        d.StoreLocation = LineText(row, "storelocation");
        d.Marking = LineText(row, "marking");
        d.PMemo = LineText(row, "pmemo");
        d.Punit = LineText(row, "punit");
        d.Description = LineText(row, "description");
        d.Description2 = LineText(row, "description2");
        d.Description3 = LineText(row, "description3");
        d.InstockGuid = o.InStockGUID;
        d.CompanyCode = o.CompanyCode;
        // Lines get a new GUID at each build, even in an edited order, so a line's GUID does not
        // identify it across saves.
        d.InStockDetailGUID = NewGuidText();
        o.Stocks.append(d);
    }
    return o;
}

// Nothing is stored until the required fields are filled and the user has agreed. The supplier
// follows the order: if adding it fails, the order stays stored and Save still returns true.
bool TOrder_addStockForm::Save() {
    if (!CheckSave({{EdtCode, QStringLiteral("供应商编码必须输入")},
                    {edtName, QStringLiteral("供应商名称必须输入")},
                    {edtordernum, QStringLiteral("入库单号必须输入")}}))
        return false;
    int skipped = 0;
    TModelInstockEx order = BuildOrder(skipped);
    if (!ConfirmSave(int(order.Stocks.size()), skipped)) return false;
    if (!StoreOrder(documents::kBuyOrder, order, OldInstockEx)) return false;
    AddSupplier();
    return true;
}

void TOrder_addStockForm::AddSupplier() {
    const QString code = EdtCode->text().trimmed();
    // The flag may be out of date, since the supplier can have been added elsewhere after the
    // lookup, so existence is asked again just before adding.
    if (!isnewcustomer || CustomerExists(code, 2)) return;
    TModelcustomer c = CompanyFromHeader(2);
    if (addCustomer(c))
        isnewcustomer = false;
    else
        modules::ReportFailure(this, QStringLiteral("供应商资料保存失败：") + code);
}

void TOrder_addStockForm::BtnSubmitClick() {
    // A refused or failed save keeps the window open with its entries.
    if (!Save()) return;
    modalResult = QDialog::Accepted;
    close();
}

// Builds the print from the current inputs, so unsaved changes are printed as well.
documents::PrintDocument TOrder_addStockForm::BuyPrintData() const {
    documents::PrintDocument doc;
    doc.head = documents::OwnCompanyHead(QString(), QString());
    doc.head << CompanyPrintHead(QStringLiteral("Provider"));
    // The amount in Chinese capitals and the one in digits come from the same total field. Cost is
    // freight plus other costs, which are also given separately.
    doc.head << PrintValues{{"OrderDate", edtOrderDate->date().toString(QStringLiteral("yyyy-MM-dd"))},
                            {"OrderCode", edtordernum->text()},
                            {"Remark", EdtMemo->text()},
                            {"BigAmount", QString::fromStdString(MoneyToChineseCapital(HeaderNumber(EdtneedPay)))},
                            {"NumAmount", EdtneedPay->text()},
                            {"Cost", NumberText(HeaderNumber(EdtFreight) + HeaderNumber(EdtOthermoney))},
                            {"Freight", EdtFreight->text()},
                            {"OtherMoney", EdtOthermoney->text()},
                            {"AddUserName", CurrentUserName}};
    for (int row = 0; row < LineCount(); ++row) {
        // RecordOf's text survives only for the price field; the loop below replaces the others
        // with the grid's own text.
        PrintValues record = RecordOf(Line(row), VisibleFields(), PriceField(), PriceField());
        // The in-stock order prints its texts as they stand, blanks included.
        for (auto& [field, text] : record)
            if (field.compare(PriceField(), Qt::CaseInsensitive) != 0) text = LineText(row, field);
        doc.records << record;
    }
    // Fills short orders up to 8 records: 3 lines get 5 blank ones, while 8 or more get none.
    doc.padding = std::max(0, 8 - LineCount());
    return doc;
}

void TOrder_addStockForm::btnprintClick() {
    // The cell editor is closed before the lines are counted and read.
    pmodelgrid->HideEditor();
    if (LineCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("产品信息必须输入"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return;
    }
    // The total is worked out afresh before printing, which also replaces a stored total shown by
    // Dispdata.
    CalcTotal();
    PrintDocument(QStringLiteral("BuyOrder"), ProgramFolder() + QStringLiteral("BuyOrder.xml"),
                  QString::fromLatin1(kBuyFields), BuyPrintData());
}

// Set up during static initialization, so the window can be created by name without other code
// including its class.
static modules::ModuleRegistration registration(QStringLiteral("TOrder_addStockForm"),
                                                [](QWidget* owner) { return new TOrder_addStockForm(owner); });
// The description comes from a function and needs no window to be built. The name must match the
// one registered above.
static modules::CatalogRegistration catalog(QStringLiteral("TOrder_addStockForm"), [] {
    return modules::WindowDescription{QStringLiteral("TOrder_addStockForm"),
                                      QStringLiteral("入库单"),
                                      {},
                                      {documents::DescribePickList(PickColumns())}};
});
