/*
 * Lists processing orders with the lines of the current one, and lets the user delete, audit and
 * confirm orders. The column lists, the list kind and the action table are each written once;
 * columns and actions feed both Describe and the constructor, so the described window and the real
 * one agree. A search runs from the filter inputs through Search and ListSql into the statement
 * builder, while the base class supplies the common list behaviour. The audit is spelled out here:
 * it matches the lines against stock, sends one batch of statements and then searches again.
 */
#include "CorvaClient/trade/processing/order_qry_jiagong_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using models::FlagOf;
using models::TextOf;
using posting::TradeColumn;

namespace {

// The first column counts the orders in its footer, and the money columns marked Sum are totalled.
// CompanyCode carries right tag 1, so its cells are empty for a user without that data right.
QList<TListGridColumn> OrderColumns() {
    return {TradeColumn("CreateTime", "日期", "yyyy-mm-dd", FooterKind::Count, "合计："),
            TradeColumn("OrderCode", "加工单号"),
            TradeColumn("CompanyCode", "客户编码", {}, FooterKind::None, {}, 1),
            TradeColumn("CompanyName", "客户名称"),
            TradeColumn("OrderDate", "单据日期", "yyyy-mm-dd"),
            TradeColumn("SalesStatus", "出库状态"),
            TradeColumn("SalesDate", "出库日期", "yyyy-mm-dd"),
            TradeColumn("ReleaseMethod", "交货方式"),
            TradeColumn("Deliverdate", "交货日期", "yyyy-mm-dd"),
            TradeColumn("Deliveryman", "交货员"),
            TradeColumn("SalesUserName", "销售员"),
            TradeColumn("DepositAmount", "收定金", {}, FooterKind::Sum),
            TradeColumn("PayCurrency", "收款币种"),
            TradeColumn("PayMethod", "收款方式"),
            TradeColumn("payamount", "已收金额", {}, FooterKind::Sum),
            TradeColumn("ReceMoneyman", "收款人"),
            TradeColumn("TaxRate", "税率"),
            TradeColumn("CarriageAmount", "运费", {}, FooterKind::Sum),
            TradeColumn("OthersAmount", "其他费用", {}, FooterKind::Sum),
            TradeColumn("NeedPay", "总金额", {}, FooterKind::Sum),
            TradeColumn("moneydate", "收款期限", "yyyy-mm-dd"),
            TradeColumn("AddUserName", "操作员"),
            TradeColumn("Remark", "备注"),
            TradeColumn("Confirmed", "对单"),
            TradeColumn("Audited", "审核"),
            TradeColumn("AuditTime", "审核日期", "yyyy-mm-dd")};
}

// Not visible until the user shows them.
const char* const kHidden[] = {"SalesStatus",   "SalesDate",     "ReleaseMethod",  "Deliverdate",  "Deliveryman",
                               "SalesUserName", "DepositAmount", "PayCurrency",    "PayMethod",    "payamount",
                               "ReceMoneyman",  "TaxRate",       "CarriageAmount", "OthersAmount", "NeedPay",
                               "moneydate",     "AuditTime"};

// Both CompanyCode and PCostPrice carry right tag 1, so customer code and cost price are withheld
// together. No line column has a footer.
QList<TListGridColumn> LineColumns() {
    return {TradeColumn("PModel", "型号"),
            TradeColumn("PProductor", "品牌"),
            TradeColumn("PPackage", "封装"),
            TradeColumn("PProductDate", "年份"),
            TradeColumn("Packaging", "包装"),
            TradeColumn("StoreLocation", "位置"),
            TradeColumn("Marking", "Mark"),
            TradeColumn("CompanyCode", "编码", {}, FooterKind::None, {}, 1),
            TradeColumn("PCostPrice", "成本价", {}, FooterKind::None, {}, 1),
            TradeColumn("PPrice", "定价"),
            TradeColumn("PSellPrice", "售价"),
            TradeColumn("PQuantity", "数量"),
            TradeColumn("Weight", "重量"),
            TradeColumn("PaymentAmount", "不含税金额"),
            TradeColumn("PaymentTaxAmount", "含税金额"),
            TradeColumn("ReplaceModel", "替换型号"),
            TradeColumn("PMemo", "备注")};
}

// Describes this list to the shared base class, including the functions that build its line and
// confirm statements. idField and guidField name the two columns JiagongListSql selects whatever
// other fields are asked for. The object is static, so the reference stays valid for every window
// opened.
const posting::OrderListKind& ProcessingKind() {
    static const posting::OrderListKind kind{
        .order = posting::OrderKind::Processing,
        .name = "Order_QryJiagongForm",
        .caption = "加工单查询",
        .document = "加工单",
        .ordersPool = "qryjiagongorder",
        .linesPool = "qryjiagongorderdetail",
        .idField = "SalesOrderID",
        .guidField = "SalesOrderGUID",
        .linesGrid = "griddetail",
        .ordersLayout = "Orderjiagongqry",
        .linesLayout = "Orderjiagongdetailqry",
        .linesSql = processing::JiagongLinesSql,
        .confirmSql = processing::ConfirmJiagongSql,
        .confirmRefusesAudited = true,
        .deletesSeveral = false,
        .singleRefusalIcon = modules::MsgIcon::Error,
    };
    return kind;
}

}  // namespace

// The names here are used again as plain strings for the tool bar and in Search, which looks up
// actauditjiagong. Renaming an action means changing those places too, as the compiler cannot
// check them.
const querykit::ActionTable<TOrder_QryJiagongForm>& TOrder_QryJiagongForm::Actions() {
    using F = TOrder_QryJiagongForm;
    static const querykit::ActionTable<F> table = {
        {.name = "actjiagongorderdelete", .caption = "删除加工单", .tag = 1, .run = &F::DeleteOrders},
        {.name = "actauditjiagong", .caption = "审核加工单", .tag = 1, .run = &F::actauditjiagongExecute},
        {.name = "actConfirmed", .caption = "对单", .tag = 1, .run = &F::ConfirmOrder},
    };
    return table;
}

// Static, so the window's title, actions and grids can be listed without opening one.
modules::WindowDescription TOrder_QryJiagongForm::Describe() {
    return {
        QStringLiteral("Order_QryJiagongForm"),
        QStringLiteral("加工单查询"),
        querykit::DescribeActions(Actions()),
        {querykit::DescribeGrid("gridmaster", OrderColumns()), querykit::DescribeGrid("griddetail", LineColumns())}};
}

TOrder_QryJiagongForm::TOrder_QryJiagongForm(QWidget* parent) : TOrderListForm(ProcessingKind(), parent) {
    // The order of some choices matters, because Search uses the selected index as a value:
    // BuyerType must follow the BuyerKey enum, and cbbstatus the payment states in posting. A
    // reordered list would still compile but search by the wrong thing.
    AddFilterBar({
        OrderCodeInput(),
        ProductInput(),
        ProductKeyInput(),
        controls::Edit("edtbuyer", "按客户：").Into(&edtbuyer),
        controls::Choice("BuyerType", {"客户编码", "客户名称", "地址", "联系人", "电话", "传真"},
                         processing::kByCustomerName)
            .Into(&BuyerType),
        controls::Break(),
        controls::Choice("EdtSeller", {"所有"}, 0, "销售员：").Into(&EdtSeller),
        FromDateInput(),
        ToDateInput(),
        controls::Choice("cbbstatus", {"全部", "已收款", "未收款", "款未收全"}, 0, "收款状态：").Into(&cbbstatus),
        FindButton(),
    });
    // The tool bar row below refers to these actions by name, so they are added first.
    AddActions(Actions());
    AddToolBarRow({"actjiagongorderdelete", "actauditjiagong", "actConfirmed"});
    AddGrids(OrderColumns(), LineColumns());
    // The line grid is picked up only after AddGrids, and the columns in kHidden are switched off
    // once the order grid has its columns.
    griddetail = LineGrid();
    for (const char* field : kHidden) gridmaster->SetColumnVisible(QLatin1String(field), false);
}

// FillSearch sets the part shared with other order lists; the assignments after it add what only
// processing orders have.
processing::JiagongSearch TOrder_QryJiagongForm::Search() const {
    processing::JiagongSearch s;
    FillSearch(s);
    s.buyer = edtbuyer->text();
    s.buyerKey = BuyerType->currentIndex();
    // Index 0 is the entry 所有, passed on as an empty seller, which adds no condition. No selection
    // (-1) gives the same.
    s.seller = EdtSeller->currentIndex() > 0 ? EdtSeller->currentText() : QString();
    s.payState = cbbstatus->currentIndex();
    // A user whose type is not 1 sees only the orders he entered, unless the audit action is
    // enabled for him. The restriction hangs on the state of the action, so disabling it for
    // another reason would also shorten the list.
    s.ownOnly = CurrentUserType != 1 && !Action(QStringLiteral("actauditjiagong"))->isEnabled();
    return s;
}

QString TOrder_QryJiagongForm::ListSql() const {
    return processing::JiagongListSql(Search());
}

// Each stage can end the audit: no current order or a declined question, no lines to audit, an
// exception while matching stock, a refusal by the batch, or a failed send. Nothing is sent before
// the last stage, and the success message and the new search follow only when the send worked.
void TOrder_QryJiagongForm::actauditjiagongExecute() {
    if (!Current() || !AskAudit(QStringLiteral("单据已审核"))) return;
    // The order's id and code are copied out of the dataset before the later steps; the id goes
    // into the batch, the code into the log text.
    const QString guid = TextOf(*Orders(), "SalesOrderGUID");
    const QString code = TextOf(*Orders(), "OrderCode");
    const auto lines = LinesToAudit(QStringLiteral("没有明细，不能审核"), AuditLines::OfCurrentOrder);
    if (!lines) return;
    posting::PostingBatch batch;
    try {
        // Each line is matched to stock first, and the result goes into the batch together with
        // the lines. The try covers both, so a failure while matching ends the audit with nothing
        // changed.
        batch = posting::ProcessingAuditBatch(
            guid, *lines,
            posting::MatchLines(*this, QStringLiteral("tmpjiagongqryquerystock"), *lines, posting::kProcessingMatch),
            posting::SessionPoster());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // The batch can carry a reason for refusing instead of statements to send. That is an expected
    // outcome, shown as a warning and not as a failure.
    if (!batch.refusal.isEmpty()) {
        modules::ShowMessage(this, batch.refusal, QStringLiteral("警告"), modules::MsgIcon::Warning);
        return;
    }
    // The log entry with the order code is attached before sending. If Send returns false, the
    // method leaves without a success message.
    if (!records::GuardedBatch(batch.statements)
             .Log(QStringLiteral("审核加工单"), QString(), QStringLiteral("单号:") + code, 0)
             .Send(*this, QStringLiteral("审核失败")))
        return;
    modules::ShowMessage(this, QStringLiteral("审核成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    // Searches again so that the list shows the new audit state.
    BtnFindClick();
}

// Two registrations under one name: the catalog takes the description, which needs no window, and
// the module registry takes the factory that makes one.
static modules::CatalogRegistration catalog(QStringLiteral("TOrder_QryJiagongForm"), &TOrder_QryJiagongForm::Describe);
static modules::ModuleRegistration registration(QStringLiteral("TOrder_QryJiagongForm"),
                                                [](QWidget* owner) { return new TOrder_QryJiagongForm(owner); });
