/*
 * Builds the sales order list window on top of TOrderListForm, handing the base one static
 * description of its statements, names and texts. The constructor creates the filters, then the
 * actions, the tool bar and the grids, and later steps look up what earlier ones made. On a search
 * the filter controls are read into a SellSearch, which the sell_qry_sql functions turn into the
 * list or export statement. Several filters pass on the position of the chosen entry, not its
 * text, so the order of their entries is part of the contract. Two static registrations make the
 * window known under its class name at program start.
 */
#include "CorvaClient/trade/sales/order_qry_sell_form.h"

#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/trade/posting/trade_grid.h"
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
#include <QToolButton>

using posting::TradeColumn;

namespace {

// The order of these columns matters beyond this grid: DetailedColumns() cuts the list after the
// fifth entry, so a column inserted among the first five moves that cut. The names also have to be
// columns of the order itself when they reach SellListSql as fields, because it puts the order's
// alias in front of each one.
QList<TListGridColumn> OrderColumns() {
    return {TradeColumn("CreateTime", "日期", "yyyy-mm-dd", FooterKind::Count, "合计："),
            TradeColumn("OrderCode", "销售单号"),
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
            TradeColumn("PayCurrency", "交易币种"),
            TradeColumn("Rate", "汇率"),
            TradeColumn("PayMethod", "收款方式"),
            TradeColumn("payamount", "已收金额", "###,###", FooterKind::Sum),
            TradeColumn("ReceMoneyman", "收款人"),
            TradeColumn("TaxRate", "税率"),
            TradeColumn("CarriageAmount", "运费", {}, FooterKind::Sum),
            TradeColumn("OthersAmount", "其他费用", {}, FooterKind::Sum),
            TradeColumn("NeedPay", "总金额", "###,###", FooterKind::Sum),
            TradeColumn("moneydate", "收款期限", "yyyy-mm-dd"),
            TradeColumn("AddUserName", "操作员"),
            TradeColumn("Remark", "备注"),
            TradeColumn("Confirmed", "对单"),
            TradeColumn("Audited", "审核"),
            TradeColumn("AuditName", "审核员"),
            TradeColumn("AuditTime", "审核日期", "yyyy-mm-dd")};
}

// lirun and lirunrate are not read by name from the lines table. SellLinesSql skips both in the
// field list and selects its own calculated expressions under the same names, so renaming either
// one here has to be matched there.
QList<TListGridColumn> LineColumns() {
    return {TradeColumn("PModel", "型号"),
            TradeColumn("PProductor", "品牌"),
            TradeColumn("PPackage", "封装"),
            TradeColumn("PProductDate", "年份"),
            TradeColumn("Packaging", "包装"),
            TradeColumn("StoreLocation", "位置"),
            TradeColumn("Marking", "Mark"),
            TradeColumn("CompanyCode", "编码", {}, FooterKind::None, {}, 1),
            TradeColumn("PCostPrice", "成本", {}, FooterKind::None, {}, 1),
            TradeColumn("PPrice", "定价"),
            TradeColumn("PSellPrice", "售价"),
            TradeColumn("PQuantity", "数量", "###,###"),
            TradeColumn("Punit", "单位"),
            TradeColumn("Weight", "重量"),
            TradeColumn("PaymentAmount", "不含税金额", "###,###"),
            TradeColumn("PaymentTaxAmount", "含税金额", "###,###"),
            TradeColumn("ReplaceModel", "替换型号"),
            TradeColumn("yunfei", "运费"),
            TradeColumn("huikou", "回扣"),
            TradeColumn("qitafei", "其他费"),
            TradeColumn("lirun", "利润", {}, FooterKind::None, {}, 1),
            TradeColumn("lirunrate", "利润率", "##.##%", FooterKind::None, {}, 1),
            TradeColumn("PMemo", "备注"),
            TradeColumn("Description", "描述一"),
            TradeColumn("Description2", "描述二")};
}

// Builds the joined view with one row per order line: the five leading order columns, then the
// line's columns, then the rest of the order's columns and the two descriptions. Taking the order
// part from OrderColumns() keeps captions and formats the same in both grids.
QList<TListGridColumn> DetailedColumns() {
    const QList<TListGridColumn> orders = OrderColumns();
    // mid(0, 5) takes CreateTime to OrderDate and mid(5) below continues with SalesStatus, so no
    // order column is lost or doubled at the cut.
    QList<TListGridColumn> columns = orders.mid(0, 5);
    columns << TradeColumn("PModel", "型号") << TradeColumn("PProductor", "品牌") << TradeColumn("PPackage", "封装")
            << TradeColumn("PProductDate", "年份") << TradeColumn("Packaging", "包装")
            << TradeColumn("StoreLocation", "位置") << TradeColumn("Marking", "Mark")
            << TradeColumn("PCostPrice", "成本价", {}, FooterKind::None, {}, 1) << TradeColumn("PPrice", "定价")
            << TradeColumn("PSellPrice", "售价") << TradeColumn("PQuantity", "数量", {}, FooterKind::Sum)
            << TradeColumn("Weight", "重量", {}, FooterKind::Sum)
            << TradeColumn("PaymentAmount", "金额", {}, FooterKind::Sum);
    for (TListGridColumn c : orders.mid(5)) {
        // An order's head is repeated on each of its line rows, so these two totals would be
        // counted once per line. With three lines and a NeedPay of 500, a summing footer would
        // show 1500.
        if (c.field == QLatin1String("payamount") || c.field == QLatin1String("NeedPay")) c.footer = FooterKind::None;
        columns << c;
    }
    columns << TradeColumn("Description", "描述一") << TradeColumn("Description2", "描述二");
    return columns;
}


// The function-local static is built on the first call and then lives until the program ends, so
// the reference passed to the base constructor stays valid for each window opened later.
// Designated initializers must follow the order in which the struct declares its members.
const posting::OrderListKind& SalesKind() {
    static const posting::OrderListKind kind{
        .order = posting::OrderKind::Sales,
        .name = "Order_QrySellForm",
        .caption = "销售单查询",
        .document = "销售单",
        .ordersPool = "qrysellorder",
        .linesPool = "qrysellorderdetail",
        .idField = "SalesOrderID",
        .guidField = "SalesOrderGUID",
        .linesGrid = "griddetail",
        .ordersLayout = "OrderSellqry",
        .linesLayout = "OrderSelldetailqry",
        .detailedLayout = "SellGridDispAll",
        .linesSql = sales::SellLinesSql,
        .confirmSql = sales::ConfirmSql,
        .modifyAction = "actsellorderModi",
        .changesAuditedOnly = true,
        .findNeedsRight = true,
        .linePanelFloor = 180,
        .deleteCountsShownGrid = true,
        .severalQuestion = QStringLiteral("您确定要删除销售单吗？"),
        .singleRefusalIcon = modules::MsgIcon::Error,
        .exportLog = "导出销售单",
        .exportTitles = sales::SellExportTitles(),
        .exportCodeColumns = sales::SellExportCodeColumns(),
        .emptyExport = "没有满足条件的销售单",
    };
    return kind;
}

}  // namespace

// The names are lookup keys as well as identifiers: BuildToolBar() and MaySeeAll() fetch actions
// by them, and SalesKind() repeats actsellorderModi as its modifyAction. A renamed entry has to be
// changed in those places too. Entries that open another window give its class and an open
// handler, the others a run handler.
const querykit::ActionTable<TOrder_QrySellForm>& TOrder_QrySellForm::Actions() {
    using F = TOrder_QrySellForm;
    static const querykit::ActionTable<F> table = {
        {.name = "actsellorder", .caption = "新增销售单", .tag = 1, .windowClass = "TOrder_AddSellForm", .open = &F::NewOrder},
        {.name = "actSellorderdelete", .caption = "删除销售单", .tag = 1, .run = &F::DeleteOrders},
        {.name = "actsellorderModi",
         .caption = "修改销售单",
         .tag = 1,
         .windowClass = "TOrder_AddSellForm",
         .open = &F::ModifyOrder},
        {.name = "actSellimport",
         .caption = "批量增销售单",
         .tag = 1,
         .windowClass = "TOrderSellPasteForm",
         .open = &F::ImportOrders},
        {.name = "actSellOuput", .caption = "导出销售单", .tag = 1, .run = &F::ExportOrders},
        {.name = "actPairMoney", .caption = "对账", .tag = 1, .run = &F::actPairMoneyExecute},
        {.name = "actSellCountMoney", .caption = "统计利润", .tag = 1, .run = &F::actSellCountMoneyExecute},
        {.name = "actCountQian", .caption = "统计所有欠款", .tag = 1, .run = &F::actCountQianExecute},
        {.name = "actaddsellreturn", .caption = "销售退货", .tag = 1, .run = &F::actaddsellreturnExecute},
        {.name = "ActConfirmed", .caption = "对单", .tag = 1, .run = &F::ConfirmOrder},
        {.name = "actauditSellOrder", .caption = "审核", .tag = 1, .run = &F::actauditSellOrderExecute},
        {.name = "actajectaudit", .caption = "拒绝审核", .tag = 1, .run = &F::actajectauditExecute},
        {.name = "actchange", .caption = "金额调整", .tag = 1, .run = &F::actchangeExecute},
    };
    return table;
}

// Static, so the catalog can ask for the description without creating a window. It uses the same
// Actions() and column functions as the constructor, which keeps the described window and the real
// one in step.
modules::WindowDescription TOrder_QrySellForm::Describe() {
    return {QStringLiteral("Order_QrySellForm"),
            QStringLiteral("销售单查询"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridmaster", OrderColumns()), querykit::DescribeGrid("griddetail", LineColumns()),
             querykit::DescribeGrid("GridDispAll", DetailedColumns())}};
}

TOrder_QrySellForm::TOrder_QrySellForm(QWidget* parent) : TOrderListForm(SalesKind(), parent) {
    // The entries of BuyerType stand in the order of sales::BuyerKey, and Search() stores the
    // chosen position as the key: 0 is the customer code, 1 the name, which is preselected. The
    // positions in cbbstatus and cbbaudit are likewise passed on as payState and auditState, so
    // reordering entries changes what is searched.
    AddFilterBar({
        OrderCodeInput(),
        ProductInput(),
        ProductKeyInput(),
        controls::Edit("edtbuyer", "按客户：").Into(&edtbuyer),
        controls::Choice("BuyerType", {"客户编码", "客户名称", "地址", "联系人", "电话", "传真"},
                         sales::kByCustomerName)
            .Into(&BuyerType),
        controls::Choice("EdtSeller", {"所有"}, 0, "销售员：").Into(&EdtSeller),
        controls::Break(),
        controls::Choice("cbbstatus", {"全部", "已收款", "未收款", "款未收全"}, 0, "收款状态：").Into(&cbbstatus),
        FromDateInput(),
        ToDateInput(),
        controls::Choice("cbbaudit", {"全部", "已审核", "未审核"}, 0, "审核状态：").Into(&cbbaudit),
        FindButton(),
        DetailedCheck(),
    });
    // Has to come before BuildToolBar(), which places actions on the bar by looking them up by
    // name.
    AddActions(Actions());
    BuildToolBar();
    AddGrids(OrderColumns(), LineColumns(), DetailedColumns());
    AddAmountChangeMenu();
    // The grid pointers used from here on are set up by AddGrids(), so neither this line nor the
    // colouring below can move above it.
    griddetail = LineGrid();
    for (TListGrid* grid : {gridmaster, GridDispAll})
        grid->SetRowBackground([grid](int row) { return posting::AuditedRowColor(grid->DataSet(), row); });
    griddetail->SetRowBackground([this](int row) { return posting::ProfitRowColor(Lines(), row); });
}

// An action's button with the menu of its neighbours.
static QToolButton* MenuButton(QToolBar* bar, const char* name, QAction* action, QMenu* menu) {
    // The bar is the parent and owns the button. MenuButtonPopup splits it in two: a click on the
    // main part triggers the default action, and the arrow beside it opens the menu.
    auto* button = NewNamed<QToolButton>(name, bar);
    button->setDefaultAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(button);
    return button;
}

void TOrder_QrySellForm::BuildToolBar() {
    QToolBar* bar =
        AddToolBarRow({"actsellorder", "actSellorderdelete", "actsellorderModi", "actSellimport", "actSellOuput"});

    PopupPair = NewNamed<QMenu>("PopupPair", this);
    // The template entries belong to the main window's services. Without those services, or when
    // they do not offer the action, the entry is left out and the rest of the menu still works.
    if (MainServices())
        if (QAction* design = MainServices()->Action(QStringLiteral("actTemplateSellPair")))
            PopupPair->addAction(design);
    PopupPair->addSeparator();
    PopupPair->addAction(QStringLiteral("对账单明细"), this, &TOrder_QrySellForm::N5Click)->setObjectName("N5");
    if (MainServices())
        if (QAction* design = MainServices()->Action(QStringLiteral("actTemplateSellPairDetail")))
            PopupPair->addAction(design);
    PopupPair->addSeparator();
    PopupPair->addAction(QStringLiteral("对账帮助"), this, &TOrder_QrySellForm::N3Click)->setObjectName("N3");
    btnPairMoney = MenuButton(bar, "btnPairMoney", Action(QStringLiteral("actPairMoney")), PopupPair);

    for (const char* name : {"actSellCountMoney", "actCountQian", "actaddsellreturn", "ActConfirmed"})
        bar->addAction(Action(QLatin1String(name)));

    pmaudit = NewNamed<QMenu>("pmaudit", this);
    // Refusing an audit is reached through the arrow of the audit button, next to the action it is
    // the counterpart of.
    pmaudit->addAction(Action(QStringLiteral("actajectaudit")));
    btnaudit = MenuButton(bar, "btnaudit", Action(QStringLiteral("actauditSellOrder")), pmaudit);
}

// ---- list -----------------------------------------------------------------------------------

bool TOrder_QrySellForm::MaySeeAll() const {
    // One of three grounds is enough: user type 1, an enabled audit action, or the
    // LookAllSaleRecords right. The enabled state of the audit action serves as a permission here,
    // so disabling it for some other reason would also narrow the list and the profit figures of
    // users who rely on it. The action has to exist, as the pointer is used without a test.
    return CurrentUserType == 1 || Action(QStringLiteral("actauditSellOrder"))->isEnabled() ||
           baseform::HasDataRight(QStringLiteral("LookAllSaleRecords"));
}

sales::SellSearch TOrder_QrySellForm::Search() const {
    sales::SellSearch s;
    // Fills the part of the search that is shared through posting::OrderSearch; the assignments
    // after it add the fields particular to sales.
    FillSearch(s);
    s.buyer = edtbuyer->text();
    s.buyerKey = BuyerType->currentIndex();
    // Position 0 is the entry for all salesmen. It becomes an empty string, which
    // SellerCondition() takes as no restriction, so its caption is not searched for as a name.
    s.seller = EdtSeller->currentIndex() > 0 ? EdtSeller->currentText() : QString();
    s.payState = cbbstatus->currentIndex();
    s.auditState = cbbaudit->currentIndex();
    s.ownOnly = !MaySeeAll();
    s.userName = CurrentUserName;
    return s;
}

QString TOrder_QrySellForm::ListSql() const {
    return sales::SellListSql(Search());
}

QString TOrder_QrySellForm::ExportSql() const {
    sales::SellSearch search = Search();
    // Replaces the value Search() derived from MaySeeAll(), so it must follow that call. A user of
    // another type than 1 whose audit action is enabled gets ownOnly false for the list but true
    // for the export.
    search.ownOnly = CurrentUserType != 1;
    return sales::SellExportSql(search);
}

// The name is the key by which other code refers to this window; the audit reminder for sales
// orders uses the same string. The created window belongs to the owner passed in.
static modules::ModuleRegistration registration(QStringLiteral("TOrder_QrySellForm"),
                                                [](QWidget* owner) { return new TOrder_QrySellForm(owner); });
// Passes just the address of Describe(), so nothing is built at this point.
static modules::CatalogRegistration catalog(QStringLiteral("TOrder_QrySellForm"), &TOrder_QrySellForm::Describe);
