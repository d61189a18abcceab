/*
 * Runs the list window for returned goods, once for sales returns and once for purchase returns,
 * with a Kind record supplying the names, rights, captions and return type in which the two
 * differ. A search turns the filter inputs into a ReturnSearch, loads the result into qryreturn
 * and shows it in the grid. Confirm, audit and delete work on the current row of that same
 * dataset, so each checks Current() before it reads a field, and each searches again after
 * success. Audit and delete build their statements from the stored lines and matching stock, then
 * send them as one guarded batch. The registrations at the end make both windows available by
 * name.
 */
#include "CorvaClient/trade/returns/return_qry_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "CorvaClient/trade/returns/return_form.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using models::FlagOf;
using models::TextOf;
using posting::TradeColumn;

namespace {

// The values are positional, so their order must follow the fields of Kind. The leading number is
// the return type that goes into the search, the entry form and the posting calls.
const TReturnQryForm::Kind kSalesKind{1,
                                      "ReturnSellqry",
                                      "销售退货查询",
                                      "qryreturnsell",
                                      "actaddsellreturn",
                                      "actdelsellreturn",
                                      "actsellreturnconfirm",
                                      "actsellreturnaudit",
                                      "客户",
                                      "销售",
                                      "tmpsellReturnqrystock",
                                      "tmpsellReturndetailqrystock"};
// The right names differ in letter case between the two kinds; the privilege list lookup in
// Allowed ignores case, so there the spelling of capitals does not matter.
const TReturnQryForm::Kind kPurchaseKind{0,
                                         "ReturnBuyqry",
                                         "采购退货查询",
                                         "qryreturnbuy",
                                         "actaddbuyreturn",
                                         "actdelbuyreturn",
                                         "actbuyreturnconfirm",
                                         "actBuyreturnAudit",
                                         "供应商",
                                         "采购",
                                         "tmpbuyReturnqrystock",
                                         "tmpBuyReturndetailqrystock"};

// Both the live grid and Describe take their columns from here, which keeps the registered
// description equal to what the window shows.
QList<TListGridColumn> Columns(const QString& partner) {
    QList<TListGridColumn> columns = {TradeColumn("Createtime", "退货日期", "yyyy-mm-dd"),
                                      TradeColumn("ReturnCode", "退货单号"),
                                      TradeColumn("CompanyCode", "", {}, FooterKind::None, {}, 1),
                                      TradeColumn("CompanyName", ""),
                                      TradeColumn("Pmodel", "型号"),
                                      TradeColumn("PProductor", "品牌"),
                                      TradeColumn("PPackage", "封装"),
                                      TradeColumn("PProductdate", "年份"),
                                      TradeColumn("Packaging", "包装"),
                                      TradeColumn("PQuantity", "数量"),
                                      TradeColumn("Weight", "重量"),
                                      TradeColumn("PSellPrice", "单价"),
                                      TradeColumn("PaymentTaxAmount", "金额", {}, FooterKind::Sum),
                                      TradeColumn("Remark", "退货原因"),
                                      TradeColumn("AddUserName", "操作员"),
                                      TradeColumn("Confirmed", "对单"),
                                      TradeColumn("Audited", "审核")};
    // The partner titles are filled in by position, so CompanyCode and CompanyName must stay at
    // indexes 2 and 3; a column inserted before them would receive these titles instead. With the
    // partner "客户" they become "客户编码" and "客户名称".
    columns[2].title = partner + QStringLiteral("编码");
    columns[3].title = partner + QStringLiteral("名称");
    return columns;
}

}  // namespace

// The dataset is fetched before the grid is created because AddGrid binds the two together.
// Everything that varies between sales and purchase comes from the kind, so the layout exists only
// once.
TReturnQryForm::TReturnQryForm(const Kind& kind, QWidget* parent)
    : TQueryForm(QLatin1String(kind.name), QString::fromUtf8(kind.caption), parent), kind_(kind) {
    qryreturn = GetAnQuery(QLatin1String(kind.pool));
    const QString partner = QString::fromUtf8(kind.partner);
    const QString word = QString::fromUtf8(kind.kindWord);

    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    // Into stores each created control in its member, so these pointers are usable only after this
    // call. Search passes on the list positions of ProductType and cbbaudit as numbers, and treats
    // position 0 of EdtSeller as no restriction, so reordering or inserting entries changes what a
    // search means.
    inputs.Add({
        controls::Edit("edtordercode", "单据号：").Into(&edtordercode),
        controls::Edit("edtProductor", "按产品：").Into(&edtProductor),
        controls::Choice("ProductType", {"型号", "品牌", "封装", "年份", "编码"}).Into(&ProductType),
        controls::Edit("edtbuyer", QStringLiteral("按") + partner + QStringLiteral("：")).Into(&edtbuyer),
        controls::Choice("EdtSeller", {"所有"}, 0, "操作员：").Into(&EdtSeller),
        controls::Break(),
        controls::Date("datetime1", "退货日期：").Into(&datetime1),
        controls::Date("datetime2", "至").Into(&datetime2),
        controls::Choice("cbbaudit", {"全部", "已审核", "未审核"}, 0, "审核状态：").Into(&cbbaudit),
        controls::Button("BtnFind", "查询").Into(&BtnFind),
    });
    // Enter in an input starts the same search as the button.
    inputs.OnEnter([this] { BtnFindClick(); });

    gridmaster = AddGrid("gridmaster", Columns(partner), qryreturn, QLatin1String(kind.pool));
    posting::ShowTradeCells(gridmaster);

    btnaddreturn = NewNamed<QPushButton>("btnaddreturn", QStringLiteral("新增退货"), this);
    delbutton = NewNamed<QPushButton>("delbutton", QStringLiteral("删除退货记录"), this);
    // The kind's word is put in front of the caption: "销售" gives "销售退货对单" here and "销售退货审核" on the
    // next button.
    cxButton1 = NewNamed<QPushButton>("cxButton1", word + QStringLiteral("退货对单"), this);
    cxButton2 = NewNamed<QPushButton>("cxButton2", word + QStringLiteral("退货审核"), this);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {btnaddreturn, delbutton, cxButton1, cxButton2}) side->addWidget(b);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(gridmaster, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addLayout(body, 1);

    connect(BtnFind, &QPushButton::clicked, this, &TReturnQryForm::BtnFindClick);
    connect(btnaddreturn, &QPushButton::clicked, this, &TReturnQryForm::btnaddreturnClick);
    connect(delbutton, &QPushButton::clicked, this, &TReturnQryForm::delbuttonClick);
    connect(cxButton1, &QPushButton::clicked, this, &TReturnQryForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TReturnQryForm::cxButton2Click);
}

// Needs no window instance: the catalogue registrations below call it with just a kind.
modules::WindowDescription TReturnQryForm::Describe(const Kind& kind) {
    return {QLatin1String(kind.name),
            QString::fromUtf8(kind.caption),
            {},
            {querykit::DescribeGrid("gridmaster", Columns(QString::fromUtf8(kind.partner)))}};
}

TReturnQryForm::~TReturnQryForm() {
    // The grid is detached first, since it outlives this destructor body as a child widget and
    // would otherwise still point at the dataset being closed.
    gridmaster->SetDataSet(nullptr);
    if (qryreturn) qryreturn->Close();
}

// If the main services know an action of this name, its enabled state decides alone: even a user
// of type 1 is refused while the action is disabled. Only when there are no services or no such
// action do the user type and the privilege list count.
bool TReturnQryForm::Allowed(const char* right) const {
    if (MainServices())
        if (QAction* action = MainServices()->Action(QLatin1String(right))) return action->isEnabled();
    return CurrentUserType == 1 || PrivilegeList.contains(QLatin1String(right), Qt::CaseInsensitive);
}

// Only add and delete are greyed out by right. Confirm and audit stay clickable and test their
// right when clicked.
void TReturnQryForm::BeforeFormShow() {
    delbutton->setEnabled(Allowed(kind_.rightDelete));
    btnaddreturn->setEnabled(Allowed(kind_.rightAdd));
    posting::PresetFiltersOnce(*this, EdtSeller, datetime1, datetime2);
}

void TReturnQryForm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

returns::ReturnSearch TReturnQryForm::Search() const {
    returns::ReturnSearch s;
    s.returnType = kind_.returnType;
    // The query is built from the fields the grid asks for, so the selected fields follow the
    // grid's columns.
    s.fields = gridmaster->FieldsShownFirst();
    s.orderCode = edtordercode->text();
    s.product = edtProductor->text();
    s.productKey = ProductType->currentIndex();
    s.buyer = edtbuyer->text();
    // Position 0 is "所有" and yields an empty string; a later position yields the operator's name
    // as displayed.
    s.seller = EdtSeller->currentIndex() > 0 ? EdtSeller->currentText() : QString();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.auditState = cbbaudit->currentIndex();
    // Users other than type 1 who lack the audit right are limited to their own returns. For
    // example, type 2 without the right gives true, while type 2 with it gives false; userId is
    // filled in either way.
    s.ownOnly = CurrentUserType != 1 && !Allowed(kind_.rightAudit);
    s.userId = CurrentUserId;
    return s;
}

// The old result is closed before the new query runs. If the query fails, the dataset is left
// without the previous rows, and column rights are applied only after a successful load.
void TReturnQryForm::BtnFindClick() {
    qryreturn->Close();
    try {
        QuerySql(returns::ReturnListSql(Search()), qryreturn);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    ApplyColumnRights();
}

// The order of the tests matters: the row is looked up only in an open dataset that has records.
// Callers read fields straight from qryreturn once this returns true.
bool TReturnQryForm::Current() {
    return qryreturn->Active() && qryreturn->RecordCount() > 0 && posting::CurrentRowOf(*gridmaster, *qryreturn);
}

// The right is tested again here, although the button is also disabled without it. The entry form
// lives on the stack, so saving and printing must happen before this method returns, and only
// after an accepted entry.
void TReturnQryForm::btnaddreturnClick() {
    if (!Allowed(kind_.rightAdd)) return;
    TReturnForm form;
    form.PrepareUntied(kind_.returnType);
    modules::RunModal(&form);
    if (form.modalResult == QDialog::Accepted) form.SaveAndPrint();
}

void TReturnQryForm::cxButton1Click() {
    if (!Current() || !Allowed(kind_.rightConfirm)) return;
    // A purchase return may be confirmed after its audit, a sales return not.
    if (posting::ConfirmDocument(*this, kind_.returnType == posting::kSalesReturn && FlagOf(*qryreturn, "Audited"),
                                 FlagOf(*qryreturn, "Confirmed"),
                                 returns::ConfirmReturnSql(models::IntOf(*qryreturn, "ReturnID"))))
        BtnFindClick();
}

// Works in stages: refuse a return already audited, ask the user, read the lines, match them to
// stock, then send the batch. Nothing is sent until reading and matching have both succeeded.
void TReturnQryForm::cxButton2Click() {
    if (!Current() || !Allowed(kind_.rightAudit)) return;
    if (FlagOf(*qryreturn, "Audited")) {
        modules::ShowMessage(this, QStringLiteral("单据已审核"), QStringLiteral("警告"), modules::MsgIcon::Warning);
        return;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定要审核吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // The head is taken from the current list row; its guid selects the lines, and its code goes
    // into the log entry.
    const posting::ReturnHead head = posting::ReturnHeadOf(*qryreturn, kind_.returnType);
    TClientDataSet* lines = GetAnQuery(QLatin1String(kind_.linesPool));
    // The dataset comes from a named pool and may still be open, for instance when an earlier
    // audit threw before reaching its own Close.
    lines->Close();
    posting::PostingBatch batch;
    try {
        QuerySql(posting::ReturnLinesSql(head.guid), lines);
        // A return without lines gives the audit nothing to post, so it stops here with a message
        // and the return stays unaudited.
        if (lines->RecordCount() == 0) {
            lines->Close();
            modules::ShowMessage(this, QStringLiteral("读取退货单的详细信息失败"), QString(), modules::MsgIcon::None);
            return;
        }
        // The lines are converted to a list first, so the dataset can be closed before the stock
        // matching starts.
        const QList<posting::StockLine> stockLines = posting::StockLinesOf(*lines);
        lines->Close();
        // Matching and batch building stay inside the try block, so a failure in either is
        // reported and leaves the method before anything is sent.
        batch = posting::ReturnAuditBatch(
            head, stockLines,
            posting::MatchLines(*this, QLatin1String(kind_.stockPool), stockLines, posting::kReturnMatch),
            posting::SessionPoster());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // The log entry is attached to the batch before it is sent. If sending fails, the success
    // message and the new search are both skipped.
    if (!records::GuardedBatch(batch.statements)
             .Log(QStringLiteral("审核") + QString::fromUtf8(kind_.kindWord) + QStringLiteral("退货单"), QString(),
                  QStringLiteral("单号:") + head.code, 0)
             .Send(*this, QStringLiteral("审核失败")))
        return;
    modules::ShowMessage(this, QStringLiteral("审核成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    BtnFindClick();
}

void TReturnQryForm::delbuttonClick() {
    if (!Allowed(kind_.rightDelete) || !Current()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const posting::ReturnHead head = posting::ReturnHeadOf(*qryreturn, kind_.returnType);
    // Declared outside the try block because the delete batch needs them afterwards. For a return
    // that was not audited both stay empty, and the batch is built from the head alone.
    QList<posting::StockLine> lines;
    QList<posting::Hit> hits;
    try {
        // Auditing is the step that posts the lines against stock, so only an audited return needs
        // its lines read and matched again for the deletion. If that fails, the method returns and
        // nothing is deleted.
        if (head.audited) {
            TClientDataSet stored;
            QuerySql(posting::ReturnLinesSql(head.guid), &stored);
            lines = posting::StockLinesOf(stored);
            hits = posting::MatchLines(*this, QLatin1String(kind_.stockPool), lines, posting::kReturnMatch);
        }
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    if (records::GuardedBatch(posting::ReturnDeleteBatch(head, lines, hits, posting::SessionPoster()))
            .Send(*this, QStringLiteral("删除退货记录失败")))
        BtnFindClick();
}

// The two window classes add no behaviour of their own; each only fixes the kind handed to the
// shared form.
TReturnSellqry::TReturnSellqry(QWidget* parent) : TReturnQryForm(kSalesKind, parent) {}
TReturnBuyqry::TReturnBuyqry(QWidget* parent) : TReturnQryForm(kPurchaseKind, parent) {}

// The registrations are static objects, so they run at program start. The description is wrapped
// in a lambda and built only when that is called.
static modules::CatalogRegistration sellCatalog(QStringLiteral("TReturnSellqry"),
                                                [] { return TReturnQryForm::Describe(kSalesKind); });
static modules::CatalogRegistration buyCatalog(QStringLiteral("TReturnBuyqry"),
                                               [] { return TReturnQryForm::Describe(kPurchaseKind); });
// The factory creates the window on request with the owner as its Qt parent, which then deletes
// it. The name matches the catalogue entry above, and the two must be changed together.
static modules::ModuleRegistration sellRegistration(QStringLiteral("TReturnSellqry"),
                                                    [](QWidget* owner) { return new TReturnSellqry(owner); });
static modules::ModuleRegistration buyRegistration(QStringLiteral("TReturnBuyqry"),
                                                   [](QWidget* owner) { return new TReturnBuyqry(owner); });
