/*
 * Builds one order entry window for purchases or sales, and the kind passed to the constructor
 * picks its captions, tables, party type and buttons. The constructor makes the header edits, the
 * line grid and the buttons first, and connects the signals last. From then on, a change of the
 * party code looks the party up, and a change of an amount, the tax rate or the tax check box
 * works out the total again. Saving gathers header and lines into plain structures, turns them
 * into a batch and sends it with a guard on the order number if the order is new. The edits and
 * the grid are the shared state: loading fills them, while saving, totals and printing read them
 * back, so the order in which they are filled matters.
 */
#include "CorvaClient/trade/ding/ding_entry_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/money_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <tuple>

using namespace baseform;
using namespace documents;
using ding::Kind;

namespace {

using Column = TOrderEntryForm::LineColumn;

// The field names are keys: LinesOf, CalcTotal, FillFromPick and PrintFields address the cells by
// them, so a rename here has to be made there too. The kinds differ in the date and quantity of
// goods already moved (Send… or Recv…), and sales have CustomNum in addition.
QList<Column> LineColumnsOf(Kind kind) {
    const bool sell = kind == Kind::Sell;
    QList<Column> columns = {
        {"Pmodel", "型号*"},       {"Pproductor", "品牌"},  {"ppackage", "封装"},
        {"pproductdate", "年份"},  {"pquantity", "数量*"},  {"pprice", "单价"},
        {"PayAmount", "金额", true}, {"Punit", "单位"},     {"packaging", "包装"},
        {"Storelocation", sell ? "仓库位置" : "位置"},     {"Marking", "Mark"},
    };
    if (sell) columns << Column{"CustomNum", "客户物料号"};
    columns << Column{"needdate", "要求日期"} << Column{sell ? "SendDate" : "RecvDate", "交货日期"}
            << Column{sell ? "Sendquantity" : "Recvquantity", sell ? "已发数量" : "已收数量"}
            << Column{"Pmemo", "备注"};
    return columns;
}

// Tries the formats in turn and takes the first that fits: "2024-3-5" fails the first and passes
// the second, "2024/3/5" needs the third. The whole text must match, so "2024-03-05 00:00:00" is
// refused, and empty or unreadable text gives an invalid date.
QDate LineDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return {};
}

// Cuts the time of day off a stored value: "2024-03-05 00:00:00" becomes "2024-03-05". Shorter
// texts, the empty one included, come back unchanged.
QString DateText(const std::string& stored) {
    return QString::fromStdString(stored).left(10);
}

}  // namespace

// The steps depend on each other: the combo boxes must exist before they are filled, and the edits
// before their signals are connected. Connecting last also keeps the starting values set in
// BuildHeader from running CalcTotal or PartyLookup.
TDingEntryForm::TDingEntryForm(Kind kind, QWidget* parent)
    : TOrderEntryForm(kind == Kind::Buy ? records::DocumentKind::DingBuyOrder : records::DocumentKind::DingSellOrder, parent),
      dingKind_(kind) {
    const bool buy = kind == Kind::Buy;
    // The name is chosen by kind because the derived part does not exist yet while this
    // constructor runs, so metaObject() would still name TDingEntryForm. It matches the name the
    // class is registered under at the end.
    setObjectName(buy ? QStringLiteral("TDingBuyForm") : QStringLiteral("TDingSellForm"));
    setWindowTitle(buy ? QStringLiteral("采购订单") : QStringLiteral("销售订单"));
    FormCreate();
    prepareDelay_ = loadDelay_ = 100;
    BuildHeader();
    BuildLineGrid(LineColumnsOf(kind), buy ? QStringLiteral("addDingBuyorder") : QStringLiteral("addDingSellorder"));
    SetFooterSums({QStringLiteral("PayAmount")});
    SetPickColumns(documents::BuyPickColumns({"Description", "Description2", "Description3"}));
    BuildButtons();
    // A failed query is reported and the window still opens. If the users cannot be read, the
    // currencies are not tried.
    try {
        FillUserCombos({EdtBuyer});
        FillCurrencies(BoxMoneyType);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // The signal fires on each change of the text, typed or set by code, and the lookup has
    // finished when setText returns. LoadStored depends on that.
    connect(EdtCode, &QLineEdit::textChanged, this, &TDingEntryForm::PartyLookup);
    // The deposit, EdtPayed, is missing from this list because CalcTotal does not use it.
    for (QLineEdit* e : {EdtRate, EdtFreight, EdtOthermoney})
        connect(e, &QLineEdit::textChanged, this, [this] { CalcTotal(); });
    // Whether the prices hold the tax changes the total at once.
    connect(chkincludetax, &QCheckBox::toggled, this, [this] { CalcTotal(); });
}

void TDingEntryForm::BuildHeader() {
    const bool buy = dingKind_ == Kind::Buy;
    edtordernum = AddNumberEdit("edtordernum", buy ? QStringLiteral("采购单号：") : QStringLiteral("销售订单号："));
    edtOrderDate = AddDate("edtOrderDate", buy ? QStringLiteral("采购日期：") : QStringLiteral("订单日期："));
    EdtBuyer = AddCombo("EdtBuyer", buy ? QStringLiteral("采购员：") : QStringLiteral("销售员："), {}, false);
    edthetong = AddEdit("edthetong", QStringLiteral("合同号："));
    EdtCode = AddCodeEdit(buy ? QStringLiteral("供应商编码：*") : QStringLiteral("客户编码：*"),
                          ding::Names(dingKind_).partyType);
    edtName = AddEdit("edtName", buy ? QStringLiteral("供应商名称：*") : QStringLiteral("客户名称：*"));
    EdtMan = AddEdit("EdtMan", buy ? QStringLiteral("供应商联系人：") : QStringLiteral("客户联系人："));
    EdtTel = AddEdit("EdtTel", QStringLiteral("联系电话："));
    edtaddress = AddEdit("edtaddress", QStringLiteral("地址："));
    Boxpaytype = AddCombo("Boxpaytype", QStringLiteral("支付方式："),
                          {QStringLiteral("现金"), QStringLiteral("银行转帐"), QStringLiteral("支票"),
                           QStringLiteral("挂欠"), QStringLiteral("其他")},
                          false);
    // Counted from zero, index 3 is "挂欠", the fourth entry. Reordering the list above changes what
    // a new order starts with.
    Boxpaytype->setCurrentIndex(3);
    BoxMoneyType = AddCombo("BoxMoneyType", QStringLiteral("支付币种："), {}, false);
    EdtPayed = AddEdit("EdtPayed", QStringLiteral("预付定金："), true);
    EdtFreight = AddEdit("EdtFreight", QStringLiteral("运费："), true);
    EdtOthermoney = AddEdit("EdtOthermoney", QStringLiteral("其他费用："), true);
    EdtRate = AddEdit("EdtRate", QStringLiteral("税率："), true);
    EdtneedPay = AddEdit("EdtneedPay", QStringLiteral("总金额："), true, true);
    // The edits start with a number rather than empty text. No total is worked out yet, because
    // the signals are connected later.
    for (QLineEdit* e : {EdtPayed, EdtFreight, EdtOthermoney, EdtRate, EdtneedPay}) e->setText(QStringLiteral("0"));
    edtreleaseType = AddCombo("edtreleaseType", QStringLiteral("交货方式："),
                              {QStringLiteral("本地送货"), QStringLiteral("我方自提"), QStringLiteral("货运")}, true);
    chkincludetax = new QCheckBox(QStringLiteral("单价是否含税"), this);
    chkincludetax->setObjectName(QStringLiteral("chkincludetax"));
    // The caption is empty because the check box carries its own text.
    PlaceInput(QString(), chkincludetax);
    EdtMemo = AddEdit("EdtMemo", QStringLiteral("详细备注："));
}

void TDingEntryForm::BuildButtons() {
    if (dingKind_ == Kind::Sell) BuildTemplateGroup();
    QPushButton* submit = AddButton("BtnSubmit", QStringLiteral("保存"));
    QPushButton* print = AddButton("btnprint", QStringLiteral("打印"));
    connect(submit, &QPushButton::clicked, this, &TDingEntryForm::BtnSubmitClick);
    connect(print, &QPushButton::clicked, this, &TDingEntryForm::btnprintClick);
    if (dingKind_ == Kind::Buy) {
        // The template button follows the main window's action and its right.
        QAction* action = MainServices() ? MainServices()->Action(QStringLiteral("acttemplatedingbuy")) : nullptr;
        QPushButton* design = AddButton("btntemplate", QStringLiteral("采购订单模板"));
        // The right is read here once, while the window is being built. Without main services or
        // without the action the button stays disabled.
        design->setEnabled(action && action->isEnabled());
        connect(design, &QPushButton::clicked, this, [] {
            if (MainServices()) MainServices()->RunAction(QStringLiteral("acttemplatedingbuy"));
        });
    }
    AddCloseButton(false);
}

// Runs for the sales kind only. In a purchase window templates_ stays empty and cbbtemplate stays
// null, which is why the code using templates_ tests it first.
void TDingEntryForm::BuildTemplateGroup() {
    auto* group = new QGroupBox(QStringLiteral("销售单模板"), this);
    group->setObjectName(QStringLiteral("grptemplate"));
    auto* row = new QHBoxLayout(group);
    cbbtemplate = new QComboBox(group);
    cbbtemplate->setObjectName(QStringLiteral("cbbtemplate"));
    row->addWidget(cbbtemplate);
    // Pairs each link's object name and caption with its handler, so a further link needs one more
    // row here and no other wiring.
    const std::tuple<const char*, const char*, void (TDingEntryForm::*)()> links[] = {
        {"lblnew", "新增", &TDingEntryForm::lblnewClick},
        {"lbledit", "修改", &TDingEntryForm::lbleditClick},
        {"lbldel", "删除", &TDingEntryForm::lbldelClick}};
    for (const auto& [name, caption, handler] : links) {
        auto* link = new QPushButton(QString::fromUtf8(caption), group);
        link->setObjectName(QString::fromLatin1(name));
        link->setFlat(true);
        link->setStyleSheet(QStringLiteral("color: blue"));
        row->addWidget(link);
        connect(link, &QPushButton::clicked, this, handler);
    }
    buttonLayout->addWidget(group);
    // Needs the combo box made above, since it is handed over here and Fill() comes right after.
    templates_.emplace(*this, cbbtemplate, QStringLiteral("SellsDingOrder"), ItemName(),
                       QStringLiteral("acttemplatedingsell"));
    templates_->Fill();
}

void TDingEntryForm::lblnewClick() {
    // The name is asked for after Allowed() has agreed, so a user without the right never sees the
    // prompt.
    if (templates_ && templates_->Allowed())
        templates_->Add(AskText(QStringLiteral("新增销售订单模板"), QStringLiteral("请输入新模板的名称")));
}

void TDingEntryForm::lbleditClick() {
    if (templates_ && templates_->Allowed()) templates_->Edit();
}

void TDingEntryForm::lbldelClick() {
    if (templates_ && templates_->Allowed()) templates_->Delete();
}

QString TDingEntryForm::TemplatePath() const {
    // The system template is named after the item, such as DingBuyOrder.xml in the program folder.
    // Purchase windows have no templates_ and always get this path.
    const QString system = ProgramFolder() + ItemName() + QStringLiteral(".xml");
    return templates_ ? templates_->PathOr(system) : system;
}

// ---- new and stored orders -------------------------------------------------------------------------

void TDingEntryForm::PrepareNew() {
    // The result is not checked here. Save calls MakeCode again for a new order and stops there if
    // it fails.
    MakeCode(edtordernum);
    edtOrderDate->setDate(QDate::currentDate());
}

// Reads the order named by lastguid in two passes through one data set: first the header, then,
// after closing it, the lines. A failure on the way is reported, and what was filled up to then
// stays in the window.
void TDingEntryForm::LoadStored() {
    try {
        TClientDataSet* ds = GetAnQuery(dingKind_ == Kind::Buy ? QStringLiteral("Dingbuytmpqry")
                                                               : QStringLiteral("Dingselltmpqry"));
        ds->Close();
        QuerySql(ding::LoadHeaderSql(dingKind_, lastguid), ds);
        // When the order is not found, the window keeps its present content and no message
        // appears.
        if (ds->RecordCount() == 0) return;
        auto text = [ds](const char* f) { return QString::fromStdString(ds->FieldByName(f).AsString()); };
        auto number = [ds](const char* f) { return NumberText(ds->FieldByName(f).AsFloat()); };
        edtordernum->setText(text("OrderCode"));
        // QDateEdit ignores an invalid date, so an empty or unreadable stored date leaves the date
        // shown before.
        edtOrderDate->setDate(QDate::fromString(DateText(ds->FieldByName("DingDate").AsString()), "yyyy-MM-dd"));
        // For a name that is not in the list findText gives -1, which leaves the combo box without
        // a choice.
        EdtBuyer->setCurrentIndex(EdtBuyer->findText(text(dingKind_ == Kind::Buy ? "BuyerUserName" : "SellerUserName")));
        // Setting the code runs PartyLookup at once, which may write name, contact, phone and
        // address and sets isnewcustomer. The code therefore has to be set before those four
        // edits.
        EdtCode->setText(text("CompanyCode"));
        // The order's stored party wins over the one looked up by its code.
        edtName->setText(text("CompanyName"));
        EdtMan->setText(text("Linkman"));
        EdtTel->setText(text("Phone"));
        edtaddress->setText(text("Address"));
        SetHeaderText(QStringLiteral("Boxpaytype"), text("PayMethod"));
        SetHeaderText(QStringLiteral("edtreleaseType"), text("DeliveryType"));
        BoxMoneyType->setCurrentIndex(BoxMoneyType->findText(text("PayCurrency")));
        EdtPayed->setText(number("DingJing"));
        // Setting the rate, freight and other costs can run CalcTotal while this order's lines are
        // not in the grid yet. Those totals are passing values, and RefreshTotals follows once the
        // lines are in.
        EdtRate->setText(number("TaxRate"));
        EdtFreight->setText(number("CarriageAmount"));
        EdtOthermoney->setText(number("OthersAmount"));
        EdtMemo->setText(text("Remark"));
        chkincludetax->setChecked(ds->FieldByName("IncludeTax").AsBoolean());
        edthetong->setText(text("HeTong"));
        ds->Close();
        QuerySql(ding::LoadLinesSql(dingKind_, lastguid), ds);
        TOrderEntryForm::ClearAllData();
        const QStringList fields = ColumnFields();
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QVariantMap line;
            for (const QString& field : fields) {
                const TField* f = ds->FindField(field.toStdString());
                // A grid column that the query does not return, or whose value is null, is left
                // out of the map instead of being entered as empty text.
                if (!f || f->IsNull()) continue;
                const QString value = QString::fromStdString(f->AsString());
                // Columns ending in "date" lose their time of day, so that LineDate can read them
                // again on saving. pproductdate has the same ending but is kept whole, since
                // LinesOf treats it as plain text and not as a date.
                line.insert(field, field.endsWith(QLatin1String("date"), Qt::CaseInsensitive) &&
                                           field.compare(QLatin1String("pproductdate"), Qt::CaseInsensitive) != 0
                                       ? value.left(10)
                                       : value);
            }
            AppendLine(line);
        }
        ds->Close();
        RefreshTotals();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

// An empty code changes nothing, not even isnewcustomer. An unknown code sets isnewcustomer and
// leaves the typed name, contact, phone and address alone; a known one overwrites them with the
// party's data.
void TDingEntryForm::PartyLookup() {
    const QString code = EdtCode->text().trimmed();
    if (code.isEmpty()) return;
    try {
        const TModelcustomer party = GetCustomerByCode(code, ding::Names(dingKind_).partyType);
        // An empty CustomerGuid is the sign that no party has this code. AddParty later uses the
        // flag to decide whether to create one.
        isnewcustomer = party.CustomerGuid.isEmpty();
        if (!isnewcustomer) ShowCompany(party, {edtName, EdtMan, EdtTel});
        if (!isnewcustomer) edtaddress->setText(party.Address);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

// ---- lines and amounts -------------------------------------------------------------------------------

QString TDingEntryForm::PickListSql(int, const QString& key, bool replaceColumn) const {
    // Blank text would otherwise match the whole stock, as the pattern would be little more than
    // the final "%".
    if (key.trimmed().isEmpty() || replaceColumn) return QString();
    // A typed "%" is no wildcard here.
    QString typed = key;
    // U+FF05 is the full-width percent sign, which LIKE takes literally. Typed "5%" is searched as
    // "5％" followed by the "%" added below, so the match stays a prefix match.
    typed.replace(QLatin1Char('%'), QChar(0xFF05));
    // The cost price is selected for purchases only, so the sales pick list does not carry it.
    const QString cost = dingKind_ == Kind::Buy ? QStringLiteral("PCostPrice,") : QString();
    return QStringLiteral("select top 50 pmodel,Pproductor,Ppackage,Pproductdate,") + cost +
           QStringLiteral("Pprice,pquantity,weight,storelocation,packaging,marking,pmemo,Punit from stock where "
                          "Pmodel like ") +
           SqlT(typed + QLatin1Char('%'));
}

// Copies the picked stock row into the line, its full stock quantity included. The cost price and
// weight that PickListSql also selects are not copied.
void TDingEntryForm::FillFromPick(int row, const LineValues& stock, bool) {
    for (const char* f : {"pmodel", "pproductor", "ppackage", "pproductdate", "packaging", "pprice", "storelocation",
                          "marking", "pmemo", "punit"})
        SetLineText(row, QString::fromLatin1(f), stock.value(QString::fromLatin1(f)));
    SetLineText(row, QStringLiteral("pquantity"), stock.value(QStringLiteral("pquantity")));
    // The wanted date is set a week ahead, so a pick on 2024-03-05 gives 2024-03-12, in the first
    // format LineDate tries. A date already in the row is overwritten.
    SetLineText(row, QStringLiteral("needdate"), QDate::currentDate().addDays(7).toString(QStringLiteral("yyyy-MM-dd")));
    SetLineText(row, ding::Names(dingKind_).doneQuantity, QStringLiteral("0"));
    // Keeps a row free below the filled one: filling row 4 of a grid with 5 rows gives 5 <= 5 and
    // adds one, while with 6 rows nothing is added.
    if (pmodelgrid->RowCount() <= row + 1) pmodelgrid->AddRow();
}

// Writes the amount into the PayAmount cell, which is where CalcTotal reads it. A grid without
// that column is left untouched.
void TDingEntryForm::SetLineAmounts(int row, double quantity, double price) {
    const int col = ColumnOf(QStringLiteral("PayAmount"));
    if (col >= 0) pmodelgrid->SetCellText(col, row, NumberText(ding::LineAmount(quantity, price)));
}

// Adds up what the PayAmount cells hold rather than quantity times price, so the cells have to be
// current. Rows without a model do not count: with amounts 100, 50 and 30, the last on a row with
// no model, the list passed on is 100 and 50.
void TDingEntryForm::CalcTotal() {
    if (!EdtneedPay) return;
    QList<double> amounts;
    for (int row = 0; row < LineCount(); ++row)
        if (!LineText(row, QStringLiteral("pmodel")).trimmed().isEmpty())
            amounts << LineNumber(row, QStringLiteral("PayAmount"));
    EdtneedPay->setText(NumberText(ding::CalcTotal(amounts, chkincludetax->isChecked(), HeaderNumber(EdtRate),
                                                   HeaderNumber(EdtFreight), HeaderNumber(EdtOthermoney))));
}

// Order code and party code are trimmed, as PartyLookup trims the code it searches for, while the
// other texts go out as typed. The amounts stay text here and are not converted.
ding::Header TDingEntryForm::HeaderOf() const {
    ding::Header h;
    h.orderCode = edtordernum->text().trimmed();
    h.date = edtOrderDate->date();
    h.person = EdtBuyer->currentText();
    h.hetong = edthetong->text();
    h.companyCode = EdtCode->text().trimmed();
    h.companyName = edtName->text();
    h.linkman = EdtMan->text();
    h.phone = EdtTel->text();
    h.address = edtaddress->text();
    h.payMethod = Boxpaytype->currentText();
    h.payCurrency = BoxMoneyType->currentText();
    h.deliveryType = edtreleaseType->currentText();
    h.total = EdtneedPay->text();
    h.freight = EdtFreight->text();
    h.deposit = EdtPayed->text();
    h.others = EdtOthermoney->text();
    h.taxRate = EdtRate->text();
    // This rate belongs to the chosen currency. The tax rate from EdtRate is held in taxRate.
    h.rate = SelectedRate(BoxMoneyType);
    h.includeTax = chkincludetax->isChecked();
    h.remark = EdtMemo->text();
    return h;
}

// Returns one entry for each row, unfinished ones too, so that Save can tell the user how many of
// them meet the rules.
QList<ding::Line> TDingEntryForm::LinesOf() const {
    const ding::KindNames& n = ding::Names(dingKind_);
    QList<ding::Line> lines;
    for (int row = 0; row < LineCount(); ++row) {
        ding::Line l;
        l.model = LineText(row, "pmodel");
        l.brand = LineText(row, "pproductor");
        l.package = LineText(row, "ppackage");
        l.dateCode = LineText(row, "pproductdate");
        l.unit = LineText(row, "punit");
        l.quantity = LineText(row, "pquantity");
        l.price = LineText(row, "pprice");
        l.amount = LineText(row, "payamount");
        l.location = LineText(row, "storelocation");
        l.memo = LineText(row, "pmemo");
        l.packaging = LineText(row, "packaging");
        l.marking = LineText(row, "marking");
        // A date that cannot be read becomes an invalid QDate and does not stop the save.
        l.needDate = LineDate(LineText(row, "needdate"));
        // The column names for goods already moved come from the kind, as the two grids name them
        // differently.
        l.doneDate = LineDate(LineText(row, n.doneDate));
        l.doneQuantity = LineText(row, n.doneQuantity);
        l.customNum = LineText(row, "customnum");
        lines << l;
    }
    return lines;
}

// ---- saving ---------------------------------------------------------------------------------------------

bool TDingEntryForm::Send(const QStringList& batch, QString& error) {
    return records::GuardedBatch(batch).TrySend(*this, &error);
}

// Checks the input, asks the user, stores the order and then adds an unknown party. Each early
// return leaves the typed order in the window and gives false, which keeps BtnSubmitClick from
// closing it.
bool TDingEntryForm::Save() {
    const bool buy = dingKind_ == Kind::Buy;
    if (!CheckRequired({{EdtCode, buy ? QStringLiteral("供应商编码必须输入") : QStringLiteral("客户编码必须输入")},
                        {edtName, buy ? QStringLiteral("供应商名称必须输入") : QStringLiteral("客户名称必须输入")},
                        {edtordernum, buy ? QStringLiteral("采购单号必须输入") : QStringLiteral("销售订单号必须输入")}}))
        return false;
    if (opertype == OTLook) {
        modules::ShowMessage(this, QStringLiteral("单据已审核不允许修改"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return false;
    }
    // A new order gets its number checked again here, since time may have passed since PrepareNew
    // made it.
    if (opertype == OTAdd && !MakeCode(edtordernum)) return false;
    const QList<ding::Line> lines = LinesOf();
    int kept = 0;
    // Counts the rows that pass ding::IsKept. With 5 rows of which 3 pass, the question shows both
    // 5 and 3; when all pass, the second figure is left out.
    for (const ding::Line& l : lines) kept += ding::IsKept(l) ? 1 : 0;
    QString question = QStringLiteral("共有记录数") + QString::number(lines.size());
    if (kept < lines.size()) question += QStringLiteral("\r\n其中合符规则的记录数为:") + QString::number(kept);
    if (!modules::ShowMessage(this, question, QStringLiteral("确定要保存吗？"), modules::MsgIcon::Question,
                              modules::MsgButtons::OkCancel))
        return false;

    QString error;
    bool stored = false;
    if (opertype == OTAdd) {
        // Made once before the loop, so each attempt sends the same order identity and only the
        // number changes.
        const QString guid = NewGuidText();
        // A number another user stored meanwhile moves the order to the next one.
        for (int attempt = 0; attempt < 5 && !stored; ++attempt) {
            // HeaderOf is called anew in each attempt because MakeCode may have put another number
            // into the edit. The guard is built from the same edit, so both follow the new number.
            stored = Send(ding::InsertBatch(dingKind_, guid, HeaderOf(), lines, CurrentUserId, CurrentUserName,
                                            {records::CodeFreeGuard(kind_, edtordernum->text())}),
                          error);
            // Another attempt is made only if the number was taken and a new one could be made.
            // Other errors end the loop at once and are reported below.
            if (!stored && (!documents::CodeWasTaken(error) || !MakeCode(edtordernum))) break;
        }
        // Set after success only, so lastguid does not point to an order that was never stored.
        if (stored) lastguid = guid;
    } else {
        // A change to a stored order is sent once, under its existing guid, with no new number and
        // no retry.
        stored = Send(ding::UpdateBatch(dingKind_, lastguid, HeaderOf(), lines), error);
    }
    if (!stored) {
        // The window keeps the typed order, and no party is made for it.
        modules::ReportFailure(this, QStringLiteral("记录保存失败：") + error);
        return false;
    }
    // From here on the order exists, so another Save updates the order in lastguid instead of
    // inserting a second one.
    opertype = OTmodi;
    modules::ShowMessage(this, QStringLiteral("记录保存成功"), QStringLiteral("保存成功"),
                         modules::MsgIcon::Information);
    // Comes after the order is stored, and its failure does not undo that: Save still returns
    // true.
    AddParty();
    return true;
}

void TDingEntryForm::AddParty() {
    const int type = ding::Names(dingKind_).partyType;
    const QString code = EdtCode->text().trimmed();
    // The flag dates from the last lookup, so the party is searched for again in case it was
    // created in the meantime.
    if (!isnewcustomer || CustomerExists(code, type)) return;
    TModelcustomer c = CompanyFromHeader(type);
    // The flag is cleared only on success, so a later Save from the same window tries again.
    if (addCustomer(c))
        isnewcustomer = false;
    else
        modules::ReportFailure(this, QStringLiteral("客户供应商资料保存失败：") + code);
}

void TDingEntryForm::BtnSubmitClick() {
    if (!Save()) return;
    // Set before close(), so the result is already in place when the window goes away.
    modalResult = QDialog::Accepted;
    close();
}

// ---- printing -------------------------------------------------------------------------------------------

QString TDingEntryForm::ItemName() const {
    // This name is used for the system template's file, the user templates and the print item, so
    // changing it means renaming the XML file as well.
    return dingKind_ == Kind::Buy ? QStringLiteral("DingBuyOrder") : QStringLiteral("DingSellOrder");
}

QString TDingEntryForm::PrintFields() const {
    return dingKind_ == Kind::Buy
               ? QStringLiteral("pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;"
                                "PPrice;Payamount;Punit;NeedDate;RecvDate;RecvQuantity;Pmemo")
               : QStringLiteral("pmodel;Pproductor;ppackage;pproductdate;packaging;StoreLocation;Marking;pquantity;"
                                "PPrice;Payamount;Punit;NeedDate;SendDate;SendQuantity;Pmemo;CustomNum");
}

// Builds the print data from what the window shows, not from the stored order. The head is a list
// of named values, followed by one record for each grid row, including rows without a model.
documents::PrintDocument TDingEntryForm::OrderPrintData() const {
    const bool buy = dingKind_ == Kind::Buy;
    // Both forms of the total, BigAmount in Chinese capitals and NumAmount as text, come from the
    // same edit and so agree.
    const double total = HeaderNumber(EdtneedPay);
    documents::PrintDocument doc;
    doc.head = documents::OwnCompanyHead(QString(), QString());
    doc.head << PrintValues{{buy ? QStringLiteral("Provider") : QStringLiteral("Customer"), edtName->text()},
                            {QStringLiteral("LinkMan"), EdtMan->text()},
                            {QStringLiteral("Phone"), EdtTel->text()},
                            {QStringLiteral("Address"), edtaddress->text()},
                            {QStringLiteral("OrderDate"), edtOrderDate->date().toString(QStringLiteral("yyyy-MM-dd"))},
                            {QStringLiteral("OrderCode"), edtordernum->text()},
                            {QStringLiteral("Hetong"), edthetong->text()},
                            {QStringLiteral("DeliveryType"), edtreleaseType->currentText()},
                            {QStringLiteral("PayMethod"), Boxpaytype->currentText()},
                            {QStringLiteral("Remark"), EdtMemo->text()},
                            {QStringLiteral("BigAmount"), QString::fromStdString(MoneyToChineseCapital(total))},
                            {QStringLiteral("NumAmount"), EdtneedPay->text()},
                            {QStringLiteral("Cost"), NumberText(HeaderNumber(EdtFreight) + HeaderNumber(EdtOthermoney))}};
    // Cost above is freight and other costs together, 20 and 5 giving 25. Sales orders also get
    // the two parts separately.
    if (!buy)
        doc.head << PrintValues{{QStringLiteral("Freight"), EdtFreight->text()},
                                {QStringLiteral("OtherMoney"), EdtOthermoney->text()}};
    doc.head << PrintValues{{QStringLiteral("DingJing"), EdtPayed->text()},
                            {QStringLiteral("TaxRate"), EdtRate->text()},
                            {QStringLiteral("IncludeTax"),
                             chkincludetax->isChecked() ? QStringLiteral("含税") : QStringLiteral("不含税")},
                            {QStringLiteral("AddUserName"), CurrentUserName}};
    for (int row = 0; row < LineCount(); ++row) {
        PrintValues record;
        // Hidden columns are left out of the record, so a template finds values for the visible
        // ones only.
        for (const QString& field : VisibleFields()) record << qMakePair(field, LineText(row, field));
        doc.records << record;
    }
    return doc;
}

void TDingEntryForm::btnprintClick() {
    // The cell editor is closed before the rows are counted and read for printing.
    pmodelgrid->HideEditor();
    if (LineCount() == 0) {
        modules::ShowMessage(this, QStringLiteral("产品信息必须输入"), QStringLiteral("警告"),
                             modules::MsgIcon::Warning);
        return;
    }
    PrintDocument(ItemName(), TemplatePath(), PrintFields(), OrderPrintData());
}

TDingBuyForm::TDingBuyForm(QWidget* parent) : TDingEntryForm(Kind::Buy, parent) {}
TDingSellForm::TDingSellForm(QWidget* parent) : TDingEntryForm(Kind::Sell, parent) {}

// Static objects register both windows by name during program start, before any of them is opened.
// The owner becomes the Qt parent and deletes the window; with a null owner the caller has to
// delete it.
static modules::ModuleRegistration buyRegistration(QStringLiteral("TDingBuyForm"),
                                                   [](QWidget* owner) { return new TDingBuyForm(owner); });
static modules::ModuleRegistration sellRegistration(QStringLiteral("TDingSellForm"),
                                                    [](QWidget* owner) { return new TDingSellForm(owner); });
