/*
 * Enters, changes and prints a sales order. PrepareNew or LoadStored fills the window; a change of
 * the customer code then brings in the credit limit, due date and arrears, and the lines take
 * their values from stock picks and the price history. Save checks, builds, confirms and stores
 * the order, after which CustomerUpkeep brings the customer record in line. Printing reads the
 * inputs of the window, not the stored order. The flags opertype and isnewcustomer steer much of
 * this, so they must be right before a lookup, save or print.
 */
#include "CorvaClient/trade/sales/order_addsell_form.h"

#include "remotedata/files/daily_log.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/report_bridge.h"
#include "CorvaClient/foundation/modules/system_settings.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/controls/xiaokest_button.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/stock_cache.h"
#include "remotedata/text/money_text.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace baseform;
using namespace documents;

namespace {

// The pick list's columns, as the window shows them and the rights list them.
QList<TOrderPickList::Column> PickColumns() {
    return documents::SellPickColumns();
}

const QList<TOrderEntryForm::LineColumn> kSellColumns = TOrderEntryForm::LineColumns(
    {"chk",           "Pmodel",        "Pproductor",       "ppackage",    "pproductdate", "packaging",
     "Storelocation", "Marking",       "pquantity",        "PUnit",       "Weight",       "pprice",
     "PsellPrice",    "PayMentAmount", "PayMentTaxAmount", "CompanyCode", "ReplaceModel", "Pmemo",
     "Description",   "Description2",  "yunfei",           "huikou",      "qitafei",      "Pcostprice"},
    // Filled from the stock pick and saved, never shown.
    {"Pcostprice"});

// The line fields handed to PrintDocument, the same for the order and the contract.
const char* const kSellFields =
    "pmodel;Pproductor;ppackage;pproductdate;Punit;packaging;StoreLocation;Marking;pquantity;Weight;PSellPrice;"
    "PayMentTaxamount;Pmemo;Description;Description2";

// Reports a failure instead of passing it on. It is called from a close event and a toggle
// handler, and an exception must not leave a Qt event handler.
void SaveSettings(QWidget* owner, modules::SystemSettings& settings) {
    try {
        settings.Save();
    } catch (const std::exception& e) {
        modules::ReportFailure(owner, e);
    }
}

// Blanks around the number are dropped, and an empty text gives 0. Query results go through here
// too, so a missing row counts as 0.
double Num(const QString& text) {
    return StrToFloatOrZero(text.trimmed().toStdString());
}

}  // namespace

// templates_ receives cbbtemplate when it is constructed. Members are initialised in the order of
// their declaration, so cbbtemplate has to be declared ahead of templates_.
TOrder_AddSellForm::TOrder_AddSellForm(QWidget* parent)
    : TSellEntryForm(records::DocumentKind::SellOrder, parent),
      cbbtemplate(new QComboBox(this)),
      templates_(*this, cbbtemplate, QStringLiteral("SellsOrder"), QStringLiteral("SellOrder"),
                 QStringLiteral("actTemplateSell")) {
    setObjectName(QStringLiteral("TOrder_AddSellForm"));
    setWindowTitle(QStringLiteral("销售单"));
    FormCreate();
    const QStringList payTypes = {QStringLiteral("现金"), QStringLiteral("银行转帐"), QStringLiteral("支票"),
                                  QStringLiteral("挂欠"), QStringLiteral("其他")};
    AddSellHead(
        {QStringLiteral("销售送货"), QStringLiteral("客户自提"), QStringLiteral("货运"), QStringLiteral("后勤送货")});
    Boxpaytype = AddCombo("Boxpaytype", QStringLiteral("收款方式："), payTypes, false);
    BoxMoneyType = AddCombo("BoxMoneyType", QStringLiteral("交易币种："), {}, false);
    AddReceMoneyman();
    EdtRate = AddEdit("EdtRate", QStringLiteral("税率："), true);
    EdtFreight = AddEdit("EdtFreight", QStringLiteral("客户承担运费："), true);
    EdtOthermoney = AddEdit("EdtOthermoney", QStringLiteral("客户承担其他费用："), true);
    AddTotal();
    EdtPayed = AddEdit("EdtPayed", QStringLiteral("已收款："), true);
    RecvMoneyDate = AddDate("RecvMoneyDate", QStringLiteral("收款期限："));
    edtqian = AddEdit("edtqian", QStringLiteral("前结欠款："), true);
    edtamountqian = AddEdit("edtamountqian", QStringLiteral("累计欠款："), true);
    edtxingyong = AddEdit("edtxingyong", QStringLiteral("信用额度："), false, true);
    for (QLineEdit* red : {edtqian, edtamountqian, edtxingyong}) red->setStyleSheet(QStringLiteral("color: red"));
    tmpcmpname = AddEdit("tmpcmpname", QStringLiteral("打印公司名："));
    tmptel = AddEdit("tmptel", QStringLiteral("打印联系电话："));
    chktaoprint = new QCheckBox(QStringLiteral("套打"), this);
    chktaoprint->setObjectName(QStringLiteral("chktaoprint"));
    PlaceInput(QString(), chktaoprint);
    Remark = AddMemo("Remark", QStringLiteral("备注："));
    lblhistory = NewNamed<QLabel>("lblhistory", this);
    lblhistory->setStyleSheet(QStringLiteral("color: red"));
    header_->Place(QStringLiteral("历史价格："), lblhistory);
    auto* hint = new QLabel(QStringLiteral("什么是替代型号？  "), this);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    header_->Place(QString(), hint);
    cbbtemplate->setObjectName(QStringLiteral("cbbtemplate"));
    header_->Place(QStringLiteral("销售单模板"), cbbtemplate);
    auto* linkBox = new QWidget(this);
    auto* links = new QHBoxLayout(linkBox);
    links->setContentsMargins(0, 0, 0, 0);
    for (auto [name, caption, handler] :
         {std::tuple{"lblTemplateAdd", "新增", &TOrder_AddSellForm::lblTemplateAddClick},
          std::tuple{"lblTemplateEdit", "修改", &TOrder_AddSellForm::lblTemplateEditClick},
          std::tuple{"lblTemplateDelete", "删除", &TOrder_AddSellForm::lblTemplateDeleteClick}}) {
        auto* link = new QPushButton(QString::fromUtf8(caption), this);
        link->setObjectName(QString::fromLatin1(name));
        link->setFlat(true);
        link->setStyleSheet(QStringLiteral("color: blue"));
        links->addWidget(link);
        connect(link, &QPushButton::clicked, this, handler);
    }
    header_->Place(QString(), linkBox);
    header_->NextRow();

    BuildLineGrid(kSellColumns, QStringLiteral("addsellorder"), QStringLiteral("addsellordergrid1"));
    SetFooterSums({QStringLiteral("pquantity"), QStringLiteral("PayMentAmount")});
    SetPickColumns(PickColumns());

    QPushButton* quick = AddButton("btnquickprint", QStringLiteral("保存打印"));
    QPushButton* submit = AddButton("BtnSubmit", QStringLiteral("保存"));
    // A split button: a click on its face prints the order, its arrow
    // offers the contract (a push button with a menu would only ever show
    // the menu).
    auto* preview = new QToolButton(this);
    preview->setObjectName(QStringLiteral("btnpreview"));
    preview->setText(QStringLiteral("打印"));
    preview->setPopupMode(QToolButton::MenuButtonPopup);
    buttonLayout->addWidget(preview);
    auto* menu = new QMenu(preview);
    menu->setObjectName(QStringLiteral("pmPrintsellorder"));
    QAction* n1 = menu->addAction(QStringLiteral("打印销售合同"));
    n1->setObjectName(QStringLiteral("N1"));
    preview->setMenu(menu);
    auto* express = new Txiaokestbutton(this);
    express->setObjectName(QStringLiteral("xiaokestbutton2"));
    express->setCaption(QStringLiteral("打印快递单"));
    buttonLayout->addWidget(express);
    AddCloseButton(true);
    connect(quick, &QPushButton::clicked, this, &TOrder_AddSellForm::btnquickprintClick);
    connect(submit, &QPushButton::clicked, this, &TOrder_AddSellForm::BtnSubmitClick);
    connect(preview, &QToolButton::clicked, this, &TOrder_AddSellForm::btnpreviewClick);
    connect(n1, &QAction::triggered, this, &TOrder_AddSellForm::N1Click);
    connect(express, &Txiaokestbutton::clicked, this, &TOrder_AddSellForm::PrintExpressBill);

    // Read before the toggle below is connected; otherwise restoring the stored tick would at once
    // write the settings again.
    ReadSettings();
    connect(chktaoprint, &QCheckBox::toggled, this, [this](bool on) {
        modules::SystemSettings settings;
        settings.SetFlag("TaoPrint", on);
        SaveSettings(this, settings);
    });
    FillTemplates();
    // If these lists cannot be read, the failure is reported and the window still opens.
    try {
        FillUserCombos({edtSendman, edtSeller, edtReceMoneyman});
        FillCurrencies(BoxMoneyType);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    EdtRate->setText(QStringLiteral("0"));
    edtxingyong->setText(QStringLiteral("0"));
    RecvMoneyDate->setDate(QDate::currentDate().addDays(7));

    // The inputs are connected after their defaults are set, so the zeros above start no
    // recalculation. From here on setText also triggers these handlers, which Dispdata relies on
    // when it sets the code.
    connect(EdtCode, &QLineEdit::textChanged, this, &TOrder_AddSellForm::CustomerLookup);
    connect(EdtCode, &QLineEdit::editingFinished, this, &TOrder_AddSellForm::CompleteCode);
    for (QLineEdit* e : {EdtRate, EdtFreight, EdtOthermoney, EdtPayed})
        connect(e, &QLineEdit::textChanged, this, [this] { RecomputeAllLines(); });
    // What is paid counts at once: the arrears printed are those shown.
    for (QLineEdit* e : {edtneed, edtqian, EdtPayed})
        connect(e, &QLineEdit::textChanged, this, &TOrder_AddSellForm::CalcArrears);
    tmrhistoryprice.setObjectName(QStringLiteral("tmrhistoryprice"));
    // The interval is just the polling step; how long the lookup waits is decided in HistoryTick.
    tmrhistoryprice.setInterval(500);
    connect(&tmrhistoryprice, &QTimer::timeout, this, &TOrder_AddSellForm::HistoryTick);
    pmodelgrid->OnColRowChanged = [this](QObject*, int, int row) {
        // On a new row the price shown belongs to another line and is cleared. A lookup is started
        // if the row has a model of two or more characters and a customer is given.
        if (row != lastRow_) {
            lastRow_ = row;
            lblhistory->clear();
            if (ShownModel(row).size() >= 2 && !EdtCode->text().trimmed().isEmpty()) StartHistoryTimer();
        }
        // Moving within a row also starts the lookup, but only on entering the quantity, price or
        // model column. If the row change has started the timer already, the second start does
        // nothing.
        const QString field = CurrentField();
        for (const char* f : {"pquantity", "PsellPrice", "Pmodel"})
            if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) StartHistoryTimer();
    };
}

TOrder_AddSellForm::~TOrder_AddSellForm() = default;

// ---- opening ------------------------------------------------------------------------------------

void TOrder_AddSellForm::showEvent(QShowEvent* event) {
    // Done on the first show only. The cache is filled from a timer, so the stock query does not
    // hold up the opening of the window.
    if (!shown_) {
        isnewcustomer = false;
        QTimer::singleShot(prepareDelay_, this, &TOrder_AddSellForm::FillEmptyStockCache);
    }
    TSellEntryForm::showEvent(event);
}

void TOrder_AddSellForm::FillEmptyStockCache() {
    // Nothing to do when caching is off, when there is no cache table, or when the table has rows
    // already.
    if (!CachStock || !StockCacheTable || StockCacheTable->RecordCount() > 0) return;
    try {
        TClientDataSet stock;
        QuerySql(StockCacheSql(), &stock);
        FillStockCache(stock);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TOrder_AddSellForm::PrepareNew() {
    MakeCode(edtordernum);
    // If the current user is not in the list, findText gives -1 and the box is left without a
    // selection.
    edtSeller->setCurrentIndex(edtSeller->findText(CurrentUserName));
}

void TOrder_AddSellForm::LoadStored() {
    try {
        TModelSellOrderEx order = GetSellOrder(lastguid);
        // An order without code and id means that nothing was found for lastguid. The old order is
        // dropped then, because BuildOrder takes the identity of the order from it.
        if (order.OrderCode.isEmpty() && order.SalesOrderID == 0) {
            OldSellstockEx.reset();
            return;
        }
        // Kept as the stored state: Save hands it to StoreOrder next to the new order built from
        // the inputs.
        OldSellstockEx = order;
        Dispdata(order);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TOrder_AddSellForm::Dispdata(const TModelSellOrderEx& value) {
    edtordernum->setText(value.OrderCode);
    edtSellDate->setDate(value.SalesDate.date());
    // Status counts from 1 and the box from 0, so status 1 selects the first entry.
    Edtstatus->setCurrentIndex(value.SalesStatus - 1);
    edtreleaseType->setEditText(value.ReleaseMethod);
    edtSendman->setEditText(value.Deliveryman);
    edtSeller->setCurrentIndex(edtSeller->findText(value.SalesUserName));
    edtOrderdate->setDate(value.OrderDate.date());
    EdtDeliverdate->setDate(value.Deliverdate.date());
    edtDeposit->setText(NumberText(value.DepositAmount));
    ShowCompanyOf(value);
    // The lookup of the code shows the customer's current name and contact.
    EdtCode->setText(value.CompanyCode);
    ShowMoneyOf(value);
    edtReceMoneyman->setEditText(value.ReceMoneyman);
    // The stored due date stands, whatever the customer's term says today.
    RecvMoneyDate->setDate(value.moneydate);
    Remark->setPlainText(value.Remark);
    // Called by its class name so that exactly this version runs. The header was filled above and
    // has to survive it.
    TOrderEntryForm::ClearAllData();
    // The line amounts are not among the values copied, and RefreshTotals brings the totals up to
    // date once all lines are in.
    for (const TModelSellOrderDetail& d : value.Stocks)
        AppendLine({{"pmodel", d.PModel},
                    {"pproductor", d.PProductor},
                    {"ppackage", d.PPackage},
                    {"pproductdate", d.PProductDate},
                    {"packaging", d.Packaging},
                    {"storelocation", d.StoreLocation},
                    {"marking", d.Marking},
                    {"weight", NumberText(d.Weight)},
                    {"pcostprice", NumberText(d.PCostPrice)},
                    {"pprice", NumberText(d.PPrice)},
                    {"psellprice", NumberText(d.Psellprice)},
                    {"companycode", d.CompanyCode},
                    {"replacemodel", d.ReplaceModel},
                    {"pmemo", d.PMemo},
                    {"punit", d.Punit},
                    {"yunfei", NumberText(d.yunfei)},
                    {"huikou", NumberText(d.Huikou)},
                    {"qitafei", NumberText(d.Qitafei)},
                    {"description", d.Description},
                    {"description2", d.Description2},
                    {"pquantity", NumberText(d.PQuantity)}});
    RefreshTotals();
}

// ---- customer -----------------------------------------------------------------------------------

void TOrder_AddSellForm::CustomerLookup() {
    const QString code = EdtCode->text().trimmed();
    if (code.isEmpty()) return;
    // The defaults for a code that is not known: no credit and, on a new order, seven days to pay.
    // They are set before the lookup, so they also stand if it fails.
    edtxingyong->setText(QStringLiteral("0"));
    if (opertype == OTAdd) RecvMoneyDate->setDate(QDate::currentDate().addDays(7));
    try {
        // Blanks around a typed code do not make another customer.
        const TModelcustomer* c = ShowKnownCustomer(code);
        // CompleteCode, CodeEnter and CustomerUpkeep all go by this flag, so it must follow each
        // change of the code.
        isnewcustomer = c == nullptr;
        if (!c) return;
        edtxingyong->setText(NumberText(c->Xingyong));
        // The term is in days: a zq of 30 makes the payment due 30 days from today. A stored order
        // keeps its own date.
        if (opertype == OTAdd) RecvMoneyDate->setDate(QDate::currentDate().addDays(c->zq));
        // A customer with no open receivables gives 0. Changing this edit also runs CalcArrears.
        edtqian->setText(NumberText(Num(QueryOneField(OpenReceivablesSql(code)))));
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

bool TOrder_AddSellForm::CompleteCode() {
    // A code that belongs to a known customer is left as it is.
    if (!isnewcustomer || EdtCode->text().trimmed().isEmpty()) return false;
    QStringList known;
    for (int i = 0; i < CustomerList.Count(); ++i) known << CustomerList.Key(i);
    const QString completed = CompleteCustomerCode(known, EdtCode->text());
    if (completed.isEmpty()) return false;
    // Runs CustomerLookup through textChanged, so the name, credit and isnewcustomer belong to the
    // completed code before this method returns.
    EdtCode->setText(completed);
    return true;
}

// A code completed here belongs to a known customer, so the cursor can go straight to the lines.
// Otherwise the next stop depends on whether the customer is new.
void TOrder_AddSellForm::CodeEnter() {
    if (CompleteCode())
        FocusGridColumn(FirstLineColumn());
    else
        FocusAfterCode(isnewcustomer);
}

void TOrder_AddSellForm::CalcArrears() {
    // When an order is only looked at, it is among the receivables already and adding it would
    // count it twice. Otherwise arrears of 100, an order of 50 and a payment of 20 give 130.
    if (opertype == OTLook)
        edtamountqian->setText(edtqian->text());
    else
        edtamountqian->setText(NumberText(HeaderNumber(edtqian) + HeaderNumber(edtneed) - HeaderNumber(EdtPayed)));
}

// ---- lines ----------------------------------------------------------------------------------------

QString TOrder_AddSellForm::PickListSql(int row, const QString& key, bool replaceColumn) const {
    // One character would match too much of the stock, so no statement is returned for it.
    if (key.size() < 2) return QString();
    // The replacement column searches by the key alone. The model column also passes on the
    // package, brand and date code already in the line.
    if (replaceColumn) return SellReplacePickListSql(key);
    return SellPickListSql(key, LineText(row, QStringLiteral("ppackage")), LineText(row, QStringLiteral("pproductor")),
                           LineText(row, QStringLiteral("pproductdate")));
}

void TOrder_AddSellForm::FillFromPick(int row, const LineValues& stock, bool replaceColumn) {
    TSellEntryForm::FillFromPick(row, stock, replaceColumn);
    // The quantity is what the user still has to enter after a pick.
    pmodelgrid->SetCol(ColumnOf(QStringLiteral("pquantity")));
}

void TOrder_AddSellForm::StartHistoryTimer() {
    // While the timer runs, further keys do not put the lookup off; the wait counts from the first
    // start.
    if (tmrhistoryprice.isActive()) return;
    lasthistorytime.start();
    tmrhistoryprice.start();
}

void TOrder_AddSellForm::HistoryTick() {
    // With a tick each 500 ms, the first ticks pass without effect and the lookup comes about 1.5
    // seconds after the start. It uses the row that is current then, not the one where the wait
    // began.
    if (lasthistorytime.elapsed() < 1500) return;
    tmrhistoryprice.stop();
    LookupHistoryPrice(pmodelgrid->Row());
}

void TOrder_AddSellForm::LineKeyReleased(int) {
    const QString field = CurrentField();
    // In the model column, a single character does not start a lookup yet; quantity and price
    // start one with any key.
    const bool model = field.compare(QLatin1String("Pmodel"), Qt::CaseInsensitive) == 0;
    if (field.compare(QLatin1String("pquantity"), Qt::CaseInsensitive) == 0 ||
        field.compare(QLatin1String("PsellPrice"), Qt::CaseInsensitive) == 0 ||
        (model && TypedText().trimmed().size() >= 2))
        StartHistoryTimer();
}

QString TOrder_AddSellForm::ShownModel(int row) const {
    // Text still being typed may not be in the cell yet, so in the current model cell the typed
    // text goes before the stored one. An empty editor falls back to the cell.
    if (row == pmodelgrid->Row() && CurrentField().compare(QLatin1String("Pmodel"), Qt::CaseInsensitive) == 0) {
        const QString typed = TypedText().trimmed();
        if (!typed.isEmpty()) return typed;
    }
    return LineText(row, QStringLiteral("pmodel")).trimmed();
}

void TOrder_AddSellForm::LookupHistoryPrice(int row) {
    const QString model = ShownModel(row);
    // lastDispPmodel holds the model whose price was found last, so pauses in the typing do not
    // repeat the same query.
    if (model.size() < 3 || EdtCode->text().trimmed().isEmpty() || model == lastDispPmodel) return;
    try {
        const QString price = QueryOneField(HistoryPriceSql(EdtCode->text(), model, LineText(row, "pproductor"),
                                                            LineText(row, "ppackage"), LineText(row, "pproductdate")));
        // With no price found the model is not remembered, so a later tick may ask again, for
        // example once the brand or package is filled in.
        if (price.isEmpty()) return;
        lastDispPmodel = model;
        lblhistory->setText(NumberText(Num(price)));
        // Fills in the price only where the line has none; a price the user typed is kept and the
        // old one appears just in the label.
        if (LineNumber(row, PriceField()) == 0) SetLineText(row, PriceField(), NumberText(Num(price)));
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

// ---- saving -----------------------------------------------------------------------------------------

bool TOrder_AddSellForm::CheckInput() {
    return CheckRequired(RequiredInputs());
}

// Turns the inputs into an order without changing the window. An existing order passes on its
// identity through OldSellstockEx, and skipped comes back to Save for the question to the user.
TModelSellOrderEx TOrder_AddSellForm::BuildOrder(int& skipped) const {
    TModelSellOrderEx o;
    IdentityInto(o, &TModelSellOrderEx::SalesOrderGUID, OldSellstockEx);
    SellHeaderInto(o);
    o.huirate = SelectedRate(BoxMoneyType);
    SellLinesInto(o, skipped);
    return o;
}

// Nothing is stored until the checks have passed and the user has agreed. The callers go on to the
// print or the customer upkeep only when this returns true.
bool TOrder_AddSellForm::Save() {
    if (!CheckSave(RequiredInputs())) return false;
    int skipped = 0;
    TModelSellOrderEx order = BuildOrder(skipped);
    if (!ConfirmSave(int(order.Stocks.size()), skipped)) return false;
    return StoreOrder(documents::kSellOrder, order, OldSellstockEx);
}

// Runs after the order was stored. Its failures are reported but not passed on, because they do
// not undo the order.
void TOrder_AddSellForm::CustomerUpkeep() {
    try {
        const QString code = EdtCode->text().trimmed();
        const int term = PaymentTermDays(QDateTime::currentDateTime(), RecvMoneyDate->date());
        if (isnewcustomer) {
            // A customer the user may not see is in the table already.
            if (CustomerExists(code, 1)) return;
            TModelcustomer c = CompanyFromHeader(1);
            c.zq = term;
            // Without the new record the list stays as it is and isnewcustomer stays set.
            if (!addCustomer(c)) {
                modules::ReportFailure(this, QStringLiteral("客户资料保存失败：") + code);
                return;
            }
            // The record is read back by its guid, and the list gets the stored version rather
            // than the one put together from the header.
            const TModelcustomer stored = GetCustomer(c.CustomerGuid);
            if (!stored.CustomerGuid.isEmpty()) CustomerList.Add(stored.CompanyCode, stored);
            isnewcustomer = false;
            return;
        }
        const TModelcustomer* known = CustomerList.Find(code);
        // The due date of this order becomes the customer's term, and an unchanged term saves the
        // update.
        if (!known || known->zq == term) return;
        // A copy is needed because known points into CustomerList, and the entry is removed from
        // that list below.
        TModelcustomer updated = *known;
        updated.zq = term;
        // The list changes only after the database has, so the two keep the same term if the
        // update fails.
        if (!ExecAnSql(PaymentTermUpdateSql(updated.CustomerID, term))) return;
        CustomerList.Remove(code);
        CustomerList.Add(updated.CompanyCode, updated);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

void TOrder_AddSellForm::BtnSubmitClick() {
    if (!Save()) return;
    CustomerUpkeep();
    // Set before close(), so that the caller finds the result when the window is gone.
    modalResult = QDialog::Accepted;
    close();
}

void TOrder_AddSellForm::btnquickprintClick() {
    // Read before Save, so the print is counted by what the order was before it was stored.
    const bool wasNew = opertype == OTAdd;
    if (!Save()) return;
    if (!CreditCheck()) return;
    // The result is not looked at: the order is stored by now, so the window closes even if the
    // print failed.
    PrintOrder(QStringLiteral("SellOrder"), wasNew);
    CustomerUpkeep();
    modalResult = QDialog::Accepted;
    close();
}

void TOrder_AddSellForm::btnpreviewClick() {
    if (!CheckInput()) return;
    // Nothing is stored here, so a new order gets its number again just before the print, and
    // without a number nothing is printed.
    if (opertype == OTAdd && !MakeCode(edtordernum)) return;
    if (CreditCheck()) PrintOrder(QStringLiteral("SellOrder"), false);
}

void TOrder_AddSellForm::N1Click() {
    // The contract uses the same data as the order under another item name, and like the preview
    // it does not count as a print.
    if (CheckInput()) PrintOrder(QStringLiteral("SellHetong"), false);
}

bool TOrder_AddSellForm::CreditCheck() {
    // Users of type 1 pass without a query.
    if (CurrentUserType == 1) return true;
    try {
        const QString code = EdtCode->text().trimmed();
        const double limit = Num(QueryOneField(CreditLimitSql(code)));
        const double stored = Num(QueryOneField(OpenReceivablesSql(code)));
        // The order being entered counts only while it is not yet among the
        // receivables.
        const double arrears = opertype == OTLook ? stored : stored + HeaderNumber(edtneed) - HeaderNumber(EdtPayed);
        if (CreditAllows(CurrentUserType, limit, arrears)) return true;
        modules::ShowMessage(this, CreditRefusal(NumberText(limit)), QStringLiteral("欠款额度超限"),
                             modules::MsgIcon::Warning);
        return false;
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        // If the limit or the receivables cannot be read, the answer is no, and neither of the
        // prints that ask here goes ahead.
        return false;
    }
}

// ---- printing -----------------------------------------------------------------------------------------

documents::PrintDocument TOrder_AddSellForm::SellPrintData(int orderTimes) const {
    // Collects what a template can show: the head values, the printed lines, the number of blank
    // rows and the totals. It reads the inputs and changes nothing.
    documents::PrintDocument doc;
    doc.head = documents::OwnCompanyHead(tmpcmpname->text(), tmptel->text());
    const double freight = HeaderNumber(EdtFreight);
    const double other = HeaderNumber(EdtOthermoney);
    doc.head << SellPrintHead();
    doc.head << PrintValues{{"Qian", edtqian->text()},
                            {"CurrentReceive", EdtPayed->text()},
                            {"AmountQian", edtamountqian->text()},
                            {"Cost", NumberText(freight + other)},
                            {"Freight", EdtFreight->text()},
                            {"OtherMoney", EdtOthermoney->text()},
                            {"AddUserName", CurrentUserName},
                            {"Sendman", edtSendman->currentText()},
                            {"PayMethod", Boxpaytype->currentText()},
                            {"Moneydate", RecvMoneyDate->date().toString(QStringLiteral("yyyy-MM-dd"))},
                            {"OrderTimes", OrderTimesText(orderTimes)}};
    // The entry is added only when the box is ticked; otherwise it is absent, not "0".
    if (chktaoprint->isChecked()) doc.head << qMakePair(QStringLiteral("TaoPrint"), QStringLiteral("1"));
    double tickedTax = 0;
    double tickedQuantity = 0;
    double totalQuantity = 0;
    QList<LineValues> printed;
    for (int row = 0; row < LineCount(); ++row) {
        totalQuantity += LineNumber(row, "pquantity");
        // A tick in chk takes the line out of the print. Its tax amount and quantity are summed
        // here, so that the totals at the end can leave them out as well.
        if (IsChecked(LineText(row, "chk"))) {
            tickedTax += LineNumber(row, "paymenttaxamount");
            tickedQuantity += LineNumber(row, "pquantity");
            continue;
        }
        // Rows without a model or with a quantity of 0 are not printed.
        if (LineText(row, "pmodel").trimmed().isEmpty() || LineNumber(row, "pquantity") == 0) continue;
        LineValues line = Line(row);
        line[QStringLiteral("chk")] = QStringLiteral("False");
        printed << line;
    }
    int rows = 0;
    doc.records = MergedRecords(printed, rows);
    // Blank rows bring a short order up to SellPrintRows; a longer one gets none, since the value
    // cannot go below 0.
    doc.padding = std::max(0, SellPrintRows - rows);
    // The words and the number both count tax-inclusive amounts.
    const double n = HeaderNumber(edtneed) - tickedTax;
    doc.tail = {{"BigAmount", QString::fromStdString(MoneyToChineseCapital(n))},
                {"NumAmount", NumberText(n)},
                {"Amount2", NumberText(n - other)},
                {"TotalQuantity", NumberText(totalQuantity - tickedQuantity)}};
    return doc;
}

bool TOrder_AddSellForm::PrintOrder(const QString& item, bool countPrint) {
    // The line grid must have at least one row; this is tested before PrintCount is asked, so a
    // refused print is not counted.
    if (LineCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("产品信息必须输入"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    try {
        // Called with countPrint false for previews and contracts, and true only for the quick
        // print of a new order.
        const int times = PrintCount(QStringLiteral("OrderTimes"), countPrint);
        return PrintDocument(item, TemplatePath(item), QString::fromLatin1(kSellFields), SellPrintData(times));
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
}

void TOrder_AddSellForm::FillTemplates() {
    templates_.Fill();
}

QString TOrder_AddSellForm::TemplatePath(const QString& item) const {
    // Without a chosen template the file named after the item in the program folder is used, for
    // example SellOrder.xml or SellHetong.xml.
    return templates_.PathOr(ProgramFolder() + item + QStringLiteral(".xml"));
}

void TOrder_AddSellForm::lblTemplateAddClick() {
    // The right is asked before the name, so a user without it does not get the prompt.
    if (!templates_.Allowed()) return;
    AddUserTemplate(AskText(QStringLiteral("新增销售单模板"), QStringLiteral("请输入新模板的名称")));
}

void TOrder_AddSellForm::lblTemplateEditClick() {
    if (templates_.Allowed()) EditUserTemplate();
}

void TOrder_AddSellForm::lblTemplateDeleteClick() {
    if (templates_.Allowed()) DeleteUserTemplate();
}

// Takes the name as an argument and opens no prompt of its own; the right is tested in the click
// handler.
bool TOrder_AddSellForm::AddUserTemplate(const QString& typed) {
    return templates_.Add(typed);
}

bool TOrder_AddSellForm::EditUserTemplate() {
    return templates_.Edit();
}

bool TOrder_AddSellForm::DeleteUserTemplate() {
    return templates_.Delete();
}

void TOrder_AddSellForm::PrintExpressBill() {
    // The window is created by its class name, so this code does not depend on its header, but the
    // result may be null.
    QWidget* dialog = CreateWindow(QStringLiteral("Tchoseexpressfrm"));
    if (!dialog) {
        modules::ReportFailure(this, QStringLiteral("快递单窗口不可用"));
        return;
    }
    // The values travel as properties. A misspelt name would raise no error, because Qt then just
    // adds a dynamic property that the dialog does not read.
    dialog->setProperty("customerName", edtName->text());
    dialog->setProperty("linkman", EdtMan->text());
    dialog->setProperty("tel", EdtTel->text());
    dialog->setProperty("address", edtaddress->text());
    dialog->setProperty("amount", edtneed->text());
    dialog->setProperty("remark", Remark->toPlainText());
    RunModal(dialog);
    // The dialog belongs to this method and is deleted once the modal run is over.
    delete dialog;
}

void TOrder_AddSellForm::ReadSettings() {
    const modules::SystemSettings settings;
    // The boxes are stored by index, so inserting or reordering their entries changes what a
    // stored setting selects.
    Edtstatus->setCurrentIndex(settings.Number("SellOrderstatus"));
    edtreleaseType->setCurrentIndex(settings.Number("releaseType"));
    Boxpaytype->setCurrentIndex(settings.Number("Boxpaytype"));
    tmpcmpname->setText(settings.Text("cmpname"));
    tmptel->setText(settings.Text("cmptel"));
    chktaoprint->setChecked(settings.Flag("TaoPrint"));
}

void TOrder_AddSellForm::WriteSettings() {
    // The tick for TaoPrint is missing here because its toggle saves it at once.
    modules::SystemSettings settings;
    settings.SetText("cmpname", tmpcmpname->text());
    settings.SetText("cmptel", tmptel->text());
    settings.SetNumber("releaseType", edtreleaseType->currentIndex());
    settings.SetNumber("SellOrderstatus", Edtstatus->currentIndex());
    settings.SetNumber("Boxpaytype", Boxpaytype->currentIndex());
    SaveSettings(this, settings);
}

void TOrder_AddSellForm::closeEvent(QCloseEvent* event) {
    FormClose();
    // Runs on each close that reaches this handler, so the choices become the next defaults even
    // if the order was not saved.
    WriteSettings();
    TSellEntryForm::closeEvent(event);
}

// Both registrations are static objects, so they take effect when the program loads. The catalog
// uses the same PickColumns as the constructor, so the described list matches the one in the
// window.
static modules::ModuleRegistration registration(QStringLiteral("TOrder_AddSellForm"),
                                                [](QWidget* owner) { return new TOrder_AddSellForm(owner); });
static modules::CatalogRegistration catalog(QStringLiteral("TOrder_AddSellForm"), [] {
    return modules::WindowDescription{QStringLiteral("TOrder_AddSellForm"),
                                      QStringLiteral("销售单"),
                                      {},
                                      {documents::DescribePickList(PickColumns())}};
});
