/*
 * Lists stock-in orders by the filters the user sets, with a second grid for their lines, and
 * starts the work done on them: audit, amount change and purchase return. The constructor hands
 * InStockKind, the column lists and the action table to the base list form, and Search turns the
 * filter inputs into one value that both the list and the export query with. Audit and amount
 * change rerun the search once they succeed, so the grids show the new state. Two static
 * registrations make the window and its description available by class name.
 */
#include "CorvaClient/trade/purchase/order_qry_stock_form.h"

#include "CorvaClient/foundation/baseform/column_rights.h"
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

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

using models::FlagOf;
using models::TextOf;
using posting::TradeColumn;

namespace {

// Describe, the constructor and DetailedColumns share this list, so a change reaches both order
// grids and their description. Keep the order: DetailedColumns picks two columns by position.
QList<TListGridColumn> OrderColumns() {
    return {TradeColumn("InStockDate", "入库日期", "yyyy-mm-dd", FooterKind::Count, "合计："),
            TradeColumn("OrderCode", "入库单号"),
            TradeColumn("CompanyCode", "供应商编码", {}, FooterKind::None, {}, 1),
            TradeColumn("CompanyName", "供应商名称"),
            TradeColumn("PayCurrency", "支付币种"),
            TradeColumn("Rate", "汇率"),
            TradeColumn("PayMethod", "支付方式"),
            TradeColumn("payamount", "已付款", {}, FooterKind::Sum),
            TradeColumn("TotalAmount", "总金额", "###,###", FooterKind::Sum),
            TradeColumn("TaxRate", "税率"),
            TradeColumn("CarriageAmount", "运费"),
            TradeColumn("OthersAmount", "其他费用"),
            TradeColumn("BuyerUserName", "采购员"),
            TradeColumn("ReceiveMan", "收货员"),
            TradeColumn("AddUserName", "操作员"),
            TradeColumn("Remark", "备注"),
            TradeColumn("CreateTime", "建立时间", "yyyy-mm-dd"),
            TradeColumn("Confirmed", "对单"),
            TradeColumn("Audited", "审核"),
            TradeColumn("AuditName", "审核员"),
            TradeColumn("AuditTime", "审核日期", "yyyy-mm-dd")};
}

QList<TListGridColumn> LineColumns() {
    return {TradeColumn("PModel", "型号"),
            TradeColumn("PProductor", "品牌"),
            TradeColumn("PProductDate", "年份"),
            TradeColumn("PPackage", "封装"),
            TradeColumn("Packaging", "包装"),
            TradeColumn("Marking", "Mark"),
            TradeColumn("StoreLocation", "仓库位置"),
            TradeColumn("PQuantity", "数量", "###,###"),
            TradeColumn("Punit", "单位"),
            TradeColumn("Weight", "重量"),
            TradeColumn("PCostPrice", "成本价", {}, FooterKind::None, {}, 1),
            TradeColumn("PPrice", "定价"),
            TradeColumn("PayAmount", "金额", "###,###"),
            TradeColumn("PayTaxAmount", "含税金额", "###,###"),
            TradeColumn("Pmemo", "备注"),
            TradeColumn("Description", "描述一"),
            TradeColumn("Description2", "描述二"),
            TradeColumn("Description3", "描述三")};
}

QList<TListGridColumn> DetailedColumns() {
    QList<TListGridColumn> columns = OrderColumns();
    // Of the order columns, payamount and TotalAmount carry a Sum footer and lose it here. The
    // count under InStockDate stays, because its footer kind is Count.
    for (TListGridColumn& c : columns)
        if (c.field != QLatin1String("CarriageAmount") && c.field != QLatin1String("OthersAmount") &&
            c.footer == FooterKind::Sum)
            c.footer = FooterKind::None;
    // Positions 10 and 11 are CarriageAmount and OthersAmount, counted from InStockDate at 0. A
    // column inserted before them in OrderColumns would move these sums to the wrong columns.
    columns[10].footer = columns[11].footer = FooterKind::Sum;
    columns << TradeColumn("PModel", "型号") << TradeColumn("PProductor", "品牌") << TradeColumn("PPackage", "封装")
            << TradeColumn("PProductDate", "年份") << TradeColumn("Packaging", "包装")
            << TradeColumn("StoreLocation", "位置") << TradeColumn("Marking", "")
            << TradeColumn("PcostPrice", "成本价", {}, FooterKind::None, {}, 1) << TradeColumn("PPrice", "定价")
            << TradeColumn("PQuantity", "数量", {}, FooterKind::Sum)
            << TradeColumn("PayTaxAmount", "金额", {}, FooterKind::Sum) << TradeColumn("punit", "单位")
            << TradeColumn("Weight", "重量") << TradeColumn("Description", "描述一")
            << TradeColumn("Description2", "描述二") << TradeColumn("Description3", "描述三");
    return columns;
}

const posting::OrderListKind& InStockKind() {
    // Built on the first call and kept until the program ends, so the reference given to the base
    // form stays valid. modifyAction must match a name in the Actions table.
    static const posting::OrderListKind kind{
        .order = posting::OrderKind::InStock,
        .name = "Order_QrystockForm",
        .caption = "入库单查询",
        .document = "入库单",
        .ordersPool = "qrybuyorder",
        .linesPool = "qrybuydetailorder",
        .idField = "InStockID",
        .guidField = "InStockGUID",
        .linesGrid = "detailGrid",
        .ordersLayout = "Orderqrybuyorder",
        .linesLayout = "Orderqrybuyorderdetail",
        .detailedLayout = "buyGridDispAll",
        .linesSql = purchase::BuyLinesSql,
        .confirmSql = purchase::ConfirmSql,
        .modifyAction = "actbuyordermodify",
        .findNeedsRight = true,
        .partnerType = 2,
        .partnerModal = false,
        .severalQuestion = QStringLiteral("您确定要删除选中的入库单吗？"),
        .logsSingleDelete = true,
        .doneBeforeRefresh = false,
        .doneAfterSeveral = true,
        .exportLog = "导出入库单",
        .exportCodeColumns = purchase::BuyExportCodeColumns(),
        .exportCostColumns = purchase::BuyExportCostColumns(),
        .exportSaysDoneBeforeLog = false,
    };
    return kind;
}

}  // namespace

const querykit::ActionTable<TOrder_QrystockForm>& TOrder_QrystockForm::Actions() {
    using F = TOrder_QrystockForm;
    // The names are keys: the tool bar row, InStockKind, Search and the dashboard reminder refer
    // to actions by them, so a rename must reach those places too. Entries with open also name the
    // window class they bring up; the others run a method of this form.
    static const querykit::ActionTable<F> table = {
        {.name = "actbuyorder", .caption = "新增入库单", .tag = 1, .windowClass = "TOrder_addStockForm", .open = &F::NewOrder},
        {.name = "actbuyorderdelete", .caption = "删除入库单", .tag = 1, .run = &F::DeleteOrders},
        {.name = "actbuyordermodify",
         .caption = "修改入库单",
         .tag = 1,
         .windowClass = "TOrder_addStockForm",
         .open = &F::ModifyOrder},
        {.name = "actBuyorderOutput", .caption = "导出入库单", .tag = 1, .run = &F::ExportOrders},
        {.name = "actbuyorderImport",
         .caption = "批量增入库单",
         .tag = 1,
         .windowClass = "TOrderinstockpasteForm",
         .open = &F::ImportOrders},
        {.name = "actaddbuyreturn", .caption = "采购退货", .tag = 1, .run = &F::actaddbuyreturnExecute},
        {.name = "actConfirmed", .caption = "对单", .tag = 1, .run = &F::ConfirmOrder},
        {.name = "actAuditBuyorder", .caption = "审核入库单", .tag = 1, .run = &F::actAuditBuyorderExecute},
        // Governed by a right like every other action of the list.
        {.name = "actchange", .caption = "金额调整", .tag = 1, .run = &F::actchangeExecute},
    };
    return table;
}

// Static, so the description can be had without creating a window. Using the constructor's own
// column functions and action table keeps the described grids in step with the real ones.
modules::WindowDescription TOrder_QrystockForm::Describe() {
    return {QStringLiteral("Order_QrystockForm"),
            QStringLiteral("入库单查询"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridmaster", OrderColumns()), querykit::DescribeGrid("detailGrid", LineColumns()),
             querykit::DescribeGrid("GridDispAll", DetailedColumns())}};
}

TOrder_QrystockForm::TOrder_QrystockForm(QWidget* parent) : TOrderListForm(InStockKind(), parent) {
    // The position of a choice carries its meaning: Search passes the index of ProviderType and
    // cbbaudit on as a number, so reordering the entries changes what is searched. For cbbaudit 0
    // is all orders, 1 audited and 2 unaudited.
    AddFilterBar({
        OrderCodeInput(),
        controls::Edit("edtProvider", "供应商：").Into(&edtProvider),
        controls::Choice("ProviderType", {"供应商编码", "供应商名称", "地址", "联系人", "电话", "传真"},
                         purchase::kBySupplierName)
            .Into(&ProviderType),
        ProductInput(),
        ProductKeyInput(),
        controls::Break(),
        controls::Choice("EdtBuyer", {"所有"}, 0, "采购员：").Into(&EdtBuyer),
        FromDateInput(),
        ToDateInput(),
        controls::Choice("cbbaudit", {"全部", "已审核", "未审核"}, 0, "审核状态：").Into(&cbbaudit),
        FindButton(),
        DetailedCheck(),
    });
    // The actions are added before the tool bar row refers to them by name.
    AddActions(Actions());
    AddToolBarRow({"actbuyorder", "actbuyorderdelete", "actbuyordermodify", "actBuyorderOutput", "actbuyorderImport",
                   "actaddbuyreturn", "actConfirmed", "actAuditBuyorder"});
    AddGrids(OrderColumns(), LineColumns(), DetailedColumns());
    AddAmountChangeMenu();
    // LineGrid is asked after AddGrids has set up the grids; actchangeExecute later reads the
    // current line through detailGrid.
    detailGrid = LineGrid();
}

// ---- list ---------------------------------------------------------------------------------

purchase::BuySearch TOrder_QrystockForm::Search() const {
    purchase::BuySearch s;
    FillSearch(s);
    s.provider = edtProvider->text();
    s.providerKey = ProviderType->currentIndex();
    // Index 0 is the entry for all buyers, so it gives an empty name instead of its caption.
    s.buyer = EdtBuyer->currentIndex() > 0 ? EdtBuyer->currentText() : QString();
    s.auditState = cbbaudit->currentIndex();
    // Three things must hold together to limit users to their own orders: the type is not 1, the
    // audit action is disabled and the LookAllBuyRecords right is missing. A user of type 2 who
    // may audit therefore gets ownOnly false.
    s.ownOnly = CurrentUserType != 1 && !Action(QStringLiteral("actAuditBuyorder"))->isEnabled() &&
                !baseform::HasDataRight(QStringLiteral("LookAllBuyRecords"));
    return s;
}

QString TOrder_QrystockForm::ListSql() const {
    return purchase::BuyListSql(Search());
}

// Reads the inputs afresh, so a filter changed after the last search already counts in the export,
// even though the grid still shows the older result.
QString TOrder_QrystockForm::ExportSql() const {
    return purchase::BuyExportSql(Search());
}

// ---- audit ----------------------------------------------------------------------------------

void TOrder_QrystockForm::actAuditBuyorderExecute() {
    if (!Current() || !AskAudit(QStringLiteral("该单据已审核"))) return;
    // The head is taken from the current row now, because Locate needs its guid after BtnFindClick
    // has rerun the search.
    const posting::InStockHead head = posting::InStockHeadOf(*Orders());
    auto read = LinesToAudit(QStringLiteral("没有明细，读取库存信息失败"), AuditLines::OfCurrentOrder);
    if (!read) return;
    QList<posting::StockLine>& lines = *read;
    // The supplier belongs to the order, so its code is put on the lines before they are matched
    // with stock and posted.
    for (posting::StockLine& l : lines) l.supplierCode = head.companyCode;
    posting::PostingBatch batch;
    // This step builds the statements; they go out with Send below. An exception here is reported
    // and ends the audit before the batch is sent.
    try {
        batch = posting::InStockAuditBatch(
            head, lines, posting::MatchLines(*this, QStringLiteral("tmpqry"), lines, posting::kInStockMatch),
            posting::SessionPoster());
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // The log entry joins the batch of the postings and is sent with them. If Send fails, the list
    // is not refreshed.
    if (!records::GuardedBatch(batch.statements)
             .Log(QStringLiteral("审核入库单"), QString(),
                  QStringLiteral("单号:") + head.code + QStringLiteral("\r\n详情:") + batch.detail, 0)
             .Send(*this, QStringLiteral("审核失败")))
        return;
    modules::ShowMessage(this, QStringLiteral("审核成功"), QStringLiteral("提示"), modules::MsgIcon::Information);
    // The search reruns first, then the order is looked up by guid, since its row may have moved,
    // or be gone when the filter shows unaudited orders.
    BtnFindClick();
    Locate(head.guid, true);
}

void TOrder_QrystockForm::actchangeExecute() {
    // An amount change needs a current row in both grids, the order above and one of its lines.
    // The search reruns if ChangeLineAmount returns true.
    if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *Orders())) return;
    if (!posting::CurrentRowOf(*detailGrid, *Lines())) return;
    if (posting::ChangeLineAmount(*this, posting::ChangeKind::InStock, *Orders(), *Lines()))
        BtnFindClick();
}

void TOrder_QrystockForm::actaddbuyreturnExecute() {
    // Goods enter stock with the audit, so an unaudited order has nothing to return; the action
    // then ends without a message.
    if (!Current() || !FlagOf(*Orders(), "Audited")) return;
    try {
        posting::RaiseReturn(
            *this, {posting::kPurchaseReturn, TextOf(*Orders(), "OrderCode"), TextOf(*Orders(), "InStockGUID"),
                    TextOf(*Orders(), "CompanyCode"), TextOf(*Orders(), "CompanyName")});
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
}

// Both registrations run during static initialisation. The dashboard reminder names the same
// class, so the text must stay equal there.
static modules::CatalogRegistration catalog(QStringLiteral("TOrder_QrystockForm"), &TOrder_QrystockForm::Describe);
static modules::ModuleRegistration registration(QStringLiteral("TOrder_QrystockForm"),
                                                [](QWidget* owner) { return new TOrder_QrystockForm(owner); });
