/*
 * Builds one query window that serves both order kinds: a filter bar, an order grid with an
 * expandable line panel, a second grid with one row per order line, and a toolbar. SearchOf turns
 * the filters into a ding::Search, BtnFindClick runs the SQL made from it into qryorder, and
 * ShownGrid says which grid displays that dataset. State changes and deletions take row numbers of
 * that grid as indexes into qryorder, check the order's state, send a batch and query again.
 * Reading a row moves qryorder's record, and row numbers hold only until the next query.
 */
#include "CorvaClient/trade/ding/ding_qry_form.h"

#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/enter_filter.h"
#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/query/entry_opener.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using ding::Kind;
using ding::StateAction;

namespace {

TListGridColumn Col(const QString& field, const char* title, int tag = 0) {
    TListGridColumn c{field, QString::fromUtf8(title)};
    c.tag = tag;
    return c;
}

// Captions and the person field follow the kind; the other field names are shared. allSums adds
// footer sums for freight and other costs on the purchase side: OrderColumns(Buy, false) sums
// DingJing and TotalAmount, OrderColumns(Buy, true) also CarriageAmount and OthersAmount. Sales
// orders sum all four either way.
QList<TListGridColumn> OrderColumns(Kind kind, bool allSums) {
    const bool buy = kind == Kind::Buy;
    QList<TListGridColumn> columns = {
        Col("DingDate", buy ? "采购日期" : "订单日期"),
        Col("Hetong", "合同号"),
        Col("OrderCode", buy ? "采购单号" : "订单号"),
        Col("CompanyCode", buy ? "供应商编码" : "客户编码", 1),
        Col("CompanyName", buy ? "供应商名称" : "客户名称"),
        Col("PayCurrency", "支付币种"),
        Col("Rate", "汇率"),
        Col("PayMethod", "支付方式"),
        Col("DingJing", "定金"),
        Col("TotalAmount", "总金额"),
        Col("TaxRate", "税率"),
        Col("CarriageAmount", "运费"),
        Col("OthersAmount", "其他费用"),
        Col(ding::Names(kind).person, buy ? "采购员" : "销售员"),
        Col("DeliveryType", "交货方式"),
        Col("AddUserName", "操作员"),
        Col("IncludeTax", "单价含税"),
        Col("Remark", "详细备注"),
        Col("CreateTime", "建立时间"),
        Col("Finished", "完成"),
        Col("FinishTime", "完成时间"),
        Col("Audited", "审核"),
        Col("AuditName", "审核员"),
        Col("AuditTime", "审核日期"),
    };
    // Colour, date format and footer are set by field name after the list is built, so a renamed
    // field above silently loses its styling unless it is renamed here too.
    for (TListGridColumn& c : columns) {
        if (c.field == QLatin1String("OrderCode") || c.field == QLatin1String("CompanyCode") ||
            c.field == QLatin1String("CompanyName"))
            c.color = Qt::blue;
        if (c.field == QLatin1String("DingDate") || c.field == QLatin1String("CreateTime") ||
            c.field == QLatin1String("AuditTime"))
            c.format = QStringLiteral("yyyy-mm-dd");
        const bool money = c.field == QLatin1String("DingJing") || c.field == QLatin1String("TotalAmount");
        const bool charges = c.field == QLatin1String("CarriageAmount") || c.field == QLatin1String("OthersAmount");
        if (money || (charges && (allSums || kind == Kind::Sell))) c.footer = FooterKind::Sum;
    }
    return columns;
}

// LoadDetail puts these field names into its select as they are, so each one has to be a real
// column of the kind's detail table.
QList<TListGridColumn> LineColumns(Kind kind) {
    const bool buy = kind == Kind::Buy;
    QList<TListGridColumn> columns = {
        Col("PModel", "型号"),        Col("PProductor", "品牌"), Col("PProductDate", "年份"),
        Col("PPackage", "封装"),      Col("Punit", "单位"),      Col("PQuantity", "数量"),
        Col("PPrice", buy ? "定价" : "单价"), Col("StoreLocation", "仓库位置"), Col("PayAmount", "金额"),
        Col("Pmemo", "备注"),         Col("Packaging", "包装"),  Col("Marking", "Mark"),
        Col("NeedDate", "要求日期"),  Col(ding::Names(kind).doneDate, buy ? "交货日期" : "发货日期", 1),
        Col(ding::Names(kind).doneQuantity, buy ? "已收数量" : "已发数量"),
    };
    // Only the sales detail table is treated as having CustomNum; this test has to agree with the
    // customNum flag in ding::Names, or the combined list would show a column its query does not
    // select.
    if (!buy) columns << Col("CustomNum", "客户物料号");
    return columns;
}

// The object name is set along with the items; the items' order matters because SearchOf passes on
// the index, not the text.
QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

QDateEdit* DateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

// One table per kind, built at the first call and kept for the life of the program, so the
// returned reference stays valid. Both kinds share the same handlers; the action names differ, and
// the code that looks an action up by name has to use the name of its kind.
const querykit::ActionTable<TDingQryForm>& TDingQryForm::Actions(Kind kind) {
    using F = TDingQryForm;
    static const querykit::ActionTable<F> buy = {
        {.name = "actdingbuyorder", .caption = "新增采购订单", .tag = 1, .run = &F::NewOrder},
        {.name = "actDingbuyorderdelete", .caption = "删除采购订单", .tag = 1, .run = &F::DeleteOrders},
        {.name = "actDingbuyordermodify", .caption = "修改采购订单", .tag = 1, .run = &F::ModifyOrder},
        {.name = "actDingAuditBuyorder", .caption = "审核采购订单", .tag = 1, .run = &F::AuditOrder},
        {.name = "actCancelDingBuy", .caption = "取消采购单", .tag = 1, .run = &F::CancelOrder},
        {.name = "actDingBuyConfirmed", .caption = "采购订单完成", .tag = 1, .run = &F::FinishOrder},
    };
    static const querykit::ActionTable<F> sell = {
        {.name = "actDingsellOrder", .caption = "新增销售订单", .tag = 1, .run = &F::NewOrder},
        {.name = "actDingSellorderdelete", .caption = "删除销售订单", .tag = 1, .run = &F::DeleteOrders},
        {.name = "actDingSellordermodify", .caption = "修改销售订单", .tag = 1, .run = &F::ModifyOrder},
        {.name = "actDingAuditSellorder", .caption = "审核销售订单", .tag = 1, .run = &F::AuditOrder},
        {.name = "actCancelDingSell", .caption = "取消销售单", .tag = 1, .run = &F::CancelOrder},
        {.name = "actDingsellConfirmed", .caption = "销售订单完成", .tag = 1, .run = &F::FinishOrder},
        // Governed by the right of a new sales document, which it makes.
        {.name = "actAddsellorder",
         .caption = "生成销售单",
         .tag = 0,
         .run = &F::actAddsellorderExecute,
         .windowClass = "TOrder_AddSellForm"},
    };
    return kind == Kind::Buy ? buy : sell;
}

// Static, so the description can be made without opening a window. Grid names and column lists
// repeat what BuildGrids creates and have to change together with it; the combined grid is the
// order columns followed by the line columns.
modules::WindowDescription TDingQryForm::Describe(Kind kind) {
    const bool buy = kind == Kind::Buy;
    QList<TListGridColumn> all = OrderColumns(kind, true);
    all << LineColumns(kind);
    return {buy ? QStringLiteral("TDingBuyQryForm") : QStringLiteral("TDingSellQryForm"),
            buy ? QStringLiteral("采购订单查询") : QStringLiteral("销售订单查询"),
            querykit::DescribeActions(Actions(kind)),
            {querykit::DescribeGrid("gridmaster", OrderColumns(kind, false)),
             querykit::DescribeGrid("detailGrid", LineColumns(kind)), querykit::DescribeGrid("GridDispAll", all)}};
}

// The order of steps matters: BuildFilterBar and BuildGrids add to the layout, so it must exist
// first, and BuildGrids hands both datasets to its grids, so they are fetched before it. Widgets
// stack in the order they are added: filters on top, grids in the middle, the action bar at the
// bottom.
TDingQryForm::TDingQryForm(Kind kind, QWidget* parent)
    : TQueryForm(kind == Kind::Buy ? QStringLiteral("TDingBuyQryForm") : QStringLiteral("TDingSellQryForm"),
                 kind == Kind::Buy ? QStringLiteral("采购订单查询") : QStringLiteral("销售订单查询"), parent),
      kind_(kind) {
    const bool buy = kind == Kind::Buy;
    qryorder = GetAnQuery(buy ? QStringLiteral("qryDingbuyorder") : QStringLiteral("qryDingsellOrder"));
    qrydetail = GetAnQuery(buy ? QStringLiteral("qryDingbuydetailorder") : QStringLiteral("qryDingselldetailorder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    BuildGrids();
    AddActions(Actions(kind));
    // The toolbar takes its buttons in table order, so the order of the rows in Actions is the
    // order on screen.
    QStringList names;
    for (const auto& row : Actions(kind)) names << QLatin1String(row.name);
    QToolBar* bar = AddToolBar(names);
    bar->setObjectName(QStringLiteral("ActionBar"));
    layout->addWidget(bar);
}

// The grids let go of the datasets before these are closed, so that no grid is left bound to a
// dataset that has lost its rows.
TDingQryForm::~TDingQryForm() {
    for (TListGrid* g : {gridmaster, detailGrid, GridDispAll}) g->SetDataSet(nullptr);
    qryorder->Close();
    qrydetail->Close();
}

void TDingQryForm::BuildFilterBar() {
    const bool buy = kind_ == Kind::Buy;
    auto* bar = new QWidget(this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(2, 2, 2, 2);
    edtordercode = new QLineEdit(bar);
    edtordercode->setObjectName(QStringLiteral("edtordercode"));
    edtProvider = new QLineEdit(bar);
    edtProvider->setObjectName(QStringLiteral("edtProvider"));
    // The index is the search key: these five entries must stay in the order of the party array in
    // ding::ListSql. Index 1, for example, searches CompanyName for both kinds.
    ProviderType = Choice(bar, "ProviderType",
                          buy ? QStringList{"供应商编码", "供应商名称", "地址", "联系人", "电话"}
                              : QStringList{"客户编码", "客户名称", "地址", "联系人", "电话"});
    // Entry 0 means everyone; SearchOf leaves the person empty for it. BeforeFormShow fills in the
    // users.
    EdtBuyer = Choice(bar, "EdtBuyer", {QStringLiteral("所有")});
    datetime1 = DateEdit(bar, "datetime1");
    datetime2 = DateEdit(bar, "datetime2");
    datetime1->setDate(QDate::currentDate().addDays(-30));
    edtProductor = new QLineEdit(bar);
    edtProductor->setObjectName(QStringLiteral("edtProductor"));
    // The first four entries match the product array in ding::ListSql by index; SearchOf handles
    // the fifth separately.
    ProductType = Choice(bar, "ProductType", {"型号", "品牌", "封装", "年份", "编码"});
    // Index 0 sets no condition, 1 asks for audited orders and 2 for those not audited, as
    // ding::ListSql reads the number.
    cbbaudit = Choice(bar, "cbbaudit", {"全部", "已审核", "未审核"});
    BtnFind = new QPushButton(QStringLiteral("查询"), bar);
    BtnFind->setObjectName(QStringLiteral("BtnFind"));
    chkDispDetail = new QCheckBox(QStringLiteral("显示详细"), bar);
    chkDispDetail->setObjectName(QStringLiteral("chkDispDetail"));
    // The counter is shared with the lambda by reference: a labelled control takes two cells and
    // an unlabelled one takes one. It goes back to 0 before the second row is filled.
    int col = 0;
    auto place = [&](const QString& label, QWidget* w, int row) {
        if (!label.isEmpty()) grid->addWidget(new QLabel(label, bar), row, col++);
        grid->addWidget(w, row, col++);
    };
    place(QStringLiteral("单据号："), edtordercode, 0);
    place(buy ? QStringLiteral("供应商：") : QStringLiteral("客户："), edtProvider, 0);
    place(QString(), ProviderType, 0);
    place(buy ? QStringLiteral("采购员：") : QStringLiteral("销售员："), EdtBuyer, 0);
    col = 0;
    place(buy ? QStringLiteral("采购日期：") : QStringLiteral("订单日期："), datetime1, 1);
    place(QStringLiteral("至"), datetime2, 1);
    place(QStringLiteral("按产品："), edtProductor, 1);
    place(QString(), ProductType, 1);
    place(QStringLiteral("审核状态："), cbbaudit, 1);
    place(QString(), BtnFind, 1);
    place(QString(), chkDispDetail, 1);
    // The cast relies on the constructor having installed a QVBoxLayout; another layout type there
    // would break this line and the two in BuildGrids.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    connect(BtnFind, &QPushButton::clicked, this, &TDingQryForm::BtnFindClick);
    // The two views need different SQL, one row per order or one per line, so switching the view
    // queries again instead of only swapping grids.
    connect(chkDispDetail, &QCheckBox::toggled, this, &TDingQryForm::BtnFindClick);
    // One filter object serves the text, choice and date inputs, so a search can be started from
    // them without the button.
    auto* enter = new TEnterFilter(this, [this] { BtnFindClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{edtordercode, edtProvider, ProviderType, EdtBuyer, datetime1,
                                                       datetime2, edtProductor, ProductType, cbbaudit})
        w->installEventFilter(enter);
}

void TDingQryForm::BuildGrids() {
    const bool buy = kind_ == Kind::Buy;
    gridmaster = AddGrid("gridmaster", OrderColumns(kind_, false), qryorder,
                         buy ? QStringLiteral("OrderqryDingbuyorder") : QStringLiteral("OrderqryDingsellOrder"));
    // A cancelled order is drawn on yellow.
    gridmaster->SetRowBackground([this](int row) {
        // The count is tested first because a repaint may ask for a row the dataset no longer has.
        // StateOf moves qryorder to the painted row, so other code cannot expect the dataset's
        // record to stay where it left it across a repaint.
        return row < qryorder->RecordCount() && StateOf(row).cancelled ? QColor(Qt::yellow) : QColor();
    });
    detailGrid = AddGrid("detailGrid", LineColumns(kind_), qrydetail,
                         buy ? QStringLiteral("OrderqryDingbuyorderdetail") : QStringLiteral("OrderqryDingsellOrderdetail"));
    gridmaster->SetDetailPanel(detailGrid);
    QList<TListGridColumn> all = OrderColumns(kind_, true);
    // One row a line: an order's amounts add up once for the order.
    for (TListGridColumn& c : all) c.sumOncePer = QStringLiteral("DingGUID");
    // The columns are taken by value because the footers and the cleared tag are meant for the
    // combined grid alone. Line quantities and amounts add up row by row here, unlike the order's
    // own amounts above: an order of 1000 with lines of 600 and 400 counts 1000 once, and its
    // lines add 600 + 400.
    for (TListGridColumn c : LineColumns(kind_)) {
        if (c.field == QLatin1String("PQuantity") || c.field == QLatin1String("PayAmount") ||
            c.field == ding::Names(kind_).doneQuantity)
            c.footer = FooterKind::Sum;
        c.tag = 0;
        all << c;
    }
    // It starts without a dataset; BtnFindClick binds qryorder to it when the detailed view is
    // chosen.
    GridDispAll = AddGrid("GridDispAll", all, nullptr,
                          buy ? QStringLiteral("DingbuyGridDispAll") : QStringLiteral("DingSellGridDispAll"));
    GridDispAll->hide();
    static_cast<QVBoxLayout*>(layout())->addWidget(gridmaster, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(GridDispAll, 1);
    connect(gridmaster, &TListGrid::detailOpened, this, &TDingQryForm::LoadDetail);
    // Moving to another order refreshes an open panel; with the panel closed nothing is queried
    // until it opens. The connection is to the selection model the view has now, so giving the
    // view a new model later would need a new connection.
    connect(gridmaster->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (gridmaster->IsDetailOpen()) LoadDetail();
    });
    // The party opens from the button its code's cell always shows.
    gridmaster->SetColumnButtons(QStringLiteral("CompanyCode"), {QStringLiteral("…")});
    connect(gridmaster, &TListGrid::cellButtonClicked, this, [this](const QString& field) {
        if (field.compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) == 0) ShowParty();
    });
    // A double click obeys the same right as the button: it does nothing when the modify action is
    // missing or disabled. The action names here must match those in Actions.
    connect(gridmaster, &TListGrid::rowDoubleClicked, this, [this] {
        QAction* modify = Action(kind_ == Kind::Buy ? QStringLiteral("actDingbuyordermodify")
                                                            : QStringLiteral("actDingSellordermodify"));
        if (modify && modify->isEnabled()) ModifyOrder();
    });
}

// Runs its body until showEvent has set shown_, so showing the window again keeps the filters the
// user has entered. The dates are set anew because the day may have changed since construction.
void TDingQryForm::BeforeFormShow() {
    if (shown_) return;
    modules::FillUserChoice(*this, EdtBuyer);
    datetime1->setDate(QDate::currentDate().addDays(-30));
    datetime2->setDate(QDate::currentDate());
}

// The first show sets the party filter to the name and narrows the right to make sales documents.
// Setting shown_ also stops BeforeFormShow from resetting the filters later.
void TDingQryForm::showEvent(QShowEvent* event) {
    TQueryForm::showEvent(event);
    if (shown_) return;
    shown_ = true;
    ProviderType->setCurrentIndex(1);
    // The purchase list has no such action, so the lookup result is tested. The action stays
    // enabled only if it already was and the user is of type 1 or holds actsellorder; this step
    // can take the right away but not grant it.
    if (QAction* make = Action(QStringLiteral("actAddsellorder")))
        make->setEnabled(make->isEnabled() &&
                         (CurrentUserType == 1 || PrivilegeList.contains(QStringLiteral("actsellorder"), Qt::CaseInsensitive)));
}

// ---- query -------------------------------------------------------------------------------------------

ding::Search TDingQryForm::SearchOf() const {
    ding::Search s;
    s.orderCode = edtordercode->text();
    // Index 0 is the entry for everyone and -1 means no choice; both give an empty person, which
    // ListSql takes as no filter.
    s.person = EdtBuyer->currentIndex() > 0 ? EdtBuyer->currentText() : QString();
    s.partyKind = ProviderType->currentIndex();
    s.partyText = edtProvider->text();
    // The supplier code of the lines is no filter of these lists.
    s.productKind = ProductType->currentIndex() == 4 ? -1 : ProductType->currentIndex();
    s.productText = ProductType->currentIndex() == 4 ? QString() : edtProductor->text();
    s.audit = cbbaudit->currentIndex();
    s.from = datetime1->date();
    s.to = datetime2->date();
    s.detail = chkDispDetail->isChecked();
    // Users of a type other than 1 get only the orders they added themselves, because ListSql then
    // adds a condition on userId.
    s.seeAll = CurrentUserType == 1;
    s.userId = CurrentUserId;
    return s;
}

// Both grids display qryorder when they are bound, so a row number from either is an index into
// it. In the detailed view a row is an order line, and several rows can carry the same DingGUID.
TListGrid* TDingQryForm::ShownGrid() const {
    return chkDispDetail->isChecked() ? GridDispAll : gridmaster;
}

// Every reload goes through here. The detail flag is read once so that the binding and visibility
// of the grids agree, and a failed query is reported and leaves both grids bound as they were.
void TDingQryForm::BtnFindClick() {
    const bool detail = chkDispDetail->isChecked();
    try {
        qryorder->Close();
        QuerySql(ding::ListSql(kind_, SearchOf()), qryorder);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // The same dataset serves both views, so it is bound to the grid to be shown and taken from
    // the other, which would otherwise react to rows it does not display.
    gridmaster->SetDataSet(detail ? nullptr : qryorder);
    GridDispAll->SetDataSet(detail ? qryorder : nullptr);
    GridDispAll->setVisible(detail);
    gridmaster->setVisible(!detail);
    // A single hit opens its lines at once. A panel that was already open is reloaded, as its
    // lines may belong to an order of the previous result.
    if (!detail && qryorder->RecordCount() == 1) gridmaster->OpenDetail();
    if (!detail && gridmaster->IsDetailOpen()) LoadDetail();
    ApplyColumnRights();
}

// Fills the panel with the lines of gridmaster's current order. The old lines are closed first, so
// an empty list or the detailed view leaves none behind. A failure goes to the daily log without a
// message, since this also runs on every row change while the panel is open.
void TDingQryForm::LoadDetail() {
    qrydetail->Close();
    if (!HasRows() || chkDispDetail->isChecked()) return;
    QStringList fields;
    for (const TListGridColumn& c : detailGrid->Columns()) fields << c.field;
    try {
        QuerySql(ding::DetailSql(kind_, fields, TextAt(gridmaster->CurrentRow(), "DingGUID")), qrydetail);
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
        return;
    }
    detailGrid->SetDataSet(qrydetail);
    const int lines = qrydetail->RecordCount();
    // Rows, titles and footer follow the font: the panel grows to show every line whole.
    gridmaster->SetDetailHeight(std::max(18 * lines + 50, detailGrid->HeightForRows(lines)));
}

bool TDingQryForm::HasRows() const {
    return qryorder->Active() && qryorder->RecordCount() > 0;
}

// Grid rows count from 0 and dataset records from 1, hence row + 1. Although const, it moves
// qryorder to that row and leaves it there, which actAddsellorderExecute uses. A row outside the
// list, such as -1 for no current row, gives an empty text.
QString TDingQryForm::TextAt(int row, const char* field) const {
    if (row < 0 || row >= qryorder->RecordCount()) return {};
    qryorder->SetRecNo(row + 1);
    return models::TextOf(*qryorder, field);
}

// A row outside the list returns a default OrderState without touching the dataset; otherwise
// qryorder is left on the row, as with TextAt.
ding::OrderState TDingQryForm::StateOf(int row) const {
    ding::OrderState s;
    if (row < 0 || row >= qryorder->RecordCount()) return s;
    qryorder->SetRecNo(row + 1);
    s.audited = models::FlagOf(*qryorder, "Audited");
    s.cancelled = models::FlagOf(*qryorder, "IsCanceled");
    s.finished = models::FlagOf(*qryorder, "Finished");
    return s;
}

// Users of type 1 may open the partner; others need CompanyCode in their GridColumnList, so
// someone denied the code column cannot reach the partner through the button. An empty code ends
// it quietly.
void TDingQryForm::ShowParty() {
    const QString code = TextAt(ShownGrid()->CurrentRow(), "CompanyCode").trimmed();
    if (code.isEmpty()) return;
    if (CurrentUserType != 1 && !GridColumnList.contains(QStringLiteral("CompanyCode"), Qt::CaseInsensitive)) {
        return modules::RefusePartnerDetails(this, ding::Names(kind_).partyType);
    }
    modules::OpenPartnerEditor(this, code, ding::Names(kind_).partyType, false);
}

// ---- actions -------------------------------------------------------------------------------------------

bool TDingQryForm::Send(const QStringList& batch) {
    return records::GuardedBatch(batch).Send(*this);
}

QString TDingQryForm::EntryClass() const {
    return kind_ == Kind::Buy ? QStringLiteral("TDingBuyForm") : QStringLiteral("TDingSellForm");
}

void TDingQryForm::NewOrder() {
    querykit::OpenEntry(EntryClass(), OTAdd);
}

// An order that is audited, finished or cancelled opens for viewing only. The state comes from the
// loaded list and may be out of date, which is why UpdateBatch tests it again when saving. The
// list is queried again only if the window was accepted.
void TDingQryForm::ModifyOrder() {
    if (!HasRows()) return;
    const int row = ShownGrid()->CurrentRow();
    const TOperType mode = ding::OpensReadOnly(StateOf(row)) ? OTLook : OTmodi;
    if (querykit::OpenEntry(EntryClass(), mode, TextAt(row, "DingGUID")) == QDialog::Accepted) BtnFindClick();
}

// CheckState answers from the loaded row before the user is asked: Skip ends silently, Warn shows
// its text and Run goes on to the question. The batch repeats the test in the database, because
// the row may be older than the order's real state.
void TDingQryForm::RunStateAction(StateAction action) {
    if (!HasRows()) return;
    const int row = ShownGrid()->CurrentRow();
    const ding::StateCheck check = ding::CheckState(action, StateOf(row));
    if (check.outcome == ding::StateCheck::Skip) return;
    if (check.outcome == ding::StateCheck::Warn) {
        modules::ShowMessage(this, check.warning, QStringLiteral("警告"), modules::MsgIcon::Warning);
        return;
    }
    if (!modules::ShowMessage(this, ding::StateQuestion(kind_, action), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // A refusal (another user changed the order meanwhile) is shown; the
    // list is queried again in any case so that it shows the order as it is.
    Send(ding::StateBatch(kind_, action, TextAt(row, "DingGUID"), CurrentUserName));
    BtnFindClick();
}

// Reads the guid and the order code from the loaded list, so qryorder must still hold the result
// the row number came from. For users other than type 1 the batch also refuses an order audited
// since the list was loaded.
bool TDingQryForm::DeleteOne(int row) {
    // The order and its log row go as one batch: both or neither.
    QStringList batch = ding::DeleteBatch(kind_, TextAt(row, "DingGUID"), CurrentUserType == 1);
    batch << records::OperationLogSql(kind_ == Kind::Buy ? QStringLiteral("删除采购订单") : QStringLiteral("删除销售订单"),
                                      QStringLiteral("单号:") + TextAt(row, "OrderCode"), QString(), records::LogDelete);
    return Send(batch);
}

// One marked order and several take different paths: a single one is named in the question and its
// state is tested before asking, while several share one question and are tested one by one during
// deletion.
void TDingQryForm::DeleteOrders() {
    const bool buy = kind_ == Kind::Buy;
    const bool admin = CurrentUserType == 1;
    // The grid's current row counts as marked, so nothing is marked only on
    // an empty list; deleting then says so instead of "删除完成".
    QList<int> rows;
    if (HasRows() && ShownGrid()->View()->selectionModel()) rows = ShownGrid()->SelectedRows();
    if (rows.isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("请先选中要删除的订单"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return;
    }
    if (rows.size() == 1) {
        const int row = rows.first();
        if (StateOf(row).audited && !admin) {
            modules::ShowMessage(this, QStringLiteral("已审核的单据只能由管理员删除"), QStringLiteral("警告"),
                                 modules::MsgIcon::Warning);
            return;
        }
        const QString question =
            (buy ? QStringLiteral("您确定要删除采购订单") : QStringLiteral("您确定要删除销售订单")) +
            TextAt(row, "OrderCode") + QStringLiteral("吗？");
        if (!modules::ShowMessage(this, question, QStringLiteral("请问"), modules::MsgIcon::Question,
                                  modules::MsgButtons::OkCancel))
            return;
        // The result is kept before the list is queried again; row is out of date after that. The
        // success text appears only if the batch went through.
        const bool done = DeleteOne(row);
        BtnFindClick();
        if (done)
            modules::ShowMessage(this, QStringLiteral("删除完成"), QStringLiteral("提示"),
                                 modules::MsgIcon::Information);
        return;
    }
    if (!modules::ShowMessage(
            this,
            buy ? QStringLiteral("您确定要删除选中的采购订单吗？") : QStringLiteral("您确定要删除选中的销售订单吗？"),
            QStringLiteral("请问"), modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    // The rows are read before any is deleted: the next query reorders them.
    struct Marked {
        int row;
        bool audited;
    };
    // Reading the states up front means the loop need not go back to qryorder for them.
    QList<Marked> marked;
    for (int row : rows) marked << Marked{row, StateOf(row).audited};
    QStringList guids;
    for (const Marked& m : marked) guids << TextAt(m.row, "DingGUID");
    // Each order is its own batch, and the loop stops at the first one that may not be or could
    // not be deleted. With A, B (audited) and C marked by a user not of type 1, A is gone, B
    // raises the warning and C is left alone. The list is queried again only when leaving the
    // loop, as DeleteOne still needs the old row numbers.
    for (int i = 0; i < marked.size(); ++i) {
        if (marked[i].audited && !admin) {
            modules::ShowMessage(this, QStringLiteral("已审核的单据只能由管理员删除"), QStringLiteral("警告"),
                                 modules::MsgIcon::Warning);
            BtnFindClick();
            return;
        }
        if (!DeleteOne(marked[i].row)) {
            BtnFindClick();
            return;
        }
    }
    BtnFindClick();
    modules::ShowMessage(this, QStringLiteral("删除完成"), QStringLiteral("提示"), modules::MsgIcon::Information);
}

// Collects the order's header and open lines first and opens the sales document afterwards, so a
// failed line query opens no window. Nothing is written to the order here.
void TDingQryForm::actAddsellorderExecute() {
    if (kind_ != Kind::Sell || !HasRows()) return;
    const int row = ShownGrid()->CurrentRow();
    if (!ding::CanSell(StateOf(row))) {
        modules::ShowMessage(this, QStringLiteral("只有已审核且未完成、未取消的销售订单才能生成销售单"),
                             QStringLiteral("警告"), modules::MsgIcon::Warning);
        return;
    }
    const QString guid = TextAt(row, "DingGUID");
    // TextAt has just placed qryorder on this row, so the tax flag and rate are read from the same
    // order; moving that call would read some other record.
    const bool includeTax = models::FlagOf(*qryorder, "IncludeTax");
    const double taxRate = models::FloatOf(*qryorder, "TaxRate");
    // Control of the sales document, field of the order, and whether it is a number.
    struct HeaderValue {
        const char* control;
        const char* field;
        bool number;
    };
    // Numbers pass through NumberText and the rest is copied as text. EdtRate takes the order's
    // TaxRate, not its currency Rate.
    const HeaderValue header[] = {{"edtreleaseType", "DeliveryType", false}, {"edtName", "CompanyName", false},
                                  {"EdtCode", "CompanyCode", false},         {"edtSeller", "SellerUserName", false},
                                  {"EdtPayed", "DingJing", true},            {"Boxpaytype", "PayMethod", false},
                                  {"BoxMoneyType", "PayCurrency", false},    {"EdtOthermoney", "OthersAmount", true},
                                  {"EdtFreight", "CarriageAmount", true},    {"EdtRate", "TaxRate", true},
                                  {"Remark", "Remark", false}};
    QList<std::pair<QString, QString>> values;
    qryorder->SetRecNo(row + 1);
    for (const HeaderValue& h : header)
        values.append({QLatin1String(h.control), h.number ? documents::NumberText(models::FloatOf(*qryorder, h.field))
                                                          : models::TextOf(*qryorder, h.field)});
    QList<QVariantMap> lines;
    try {
        TClientDataSet* ds = GetAnQuery(QStringLiteral("tmpqryselldetail"));
        ds->Close();
        QuerySql(ding::LoadLinesSql(Kind::Sell, guid), ds);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            documents::LineValues d;
            // Keys are lowered because SalesDocumentLine looks them up in lower case, such as
            // pmodel, whatever case the database returns.
            for (int i = 0; i < ds->FieldCount(); ++i)
                d.insert(QString::fromStdString(ds->Fields(i).FieldName()).toLower(),
                         QString::fromStdString(ds->Fields(i).AsString()));
            lines << ding::SalesDocumentLine(d, includeTax, taxRate);
        }
        ds->Close();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // The callback uses locals by reference, so it must run before OpenEntry returns. The calls go
    // by name at run time: SetHeaderText and AppendLine must stay invokable with these argument
    // types, since a mismatch is no compile error and simply leaves the document unfilled. Header
    // values are set before the lines are added.
    querykit::OpenEntry(QStringLiteral("TOrder_AddSellForm"), OTAdd, {}, [&](QWidget& entry) {
        for (const auto& [control, text] : values)
            QMetaObject::invokeMethod(&entry, "SetHeaderText", Q_ARG(QString, control), Q_ARG(QString, text));
        for (const QVariantMap& line : lines) QMetaObject::invokeMethod(&entry, "AppendLine", Q_ARG(QVariantMap, line));
    });
}

// The subclasses only fix the kind, which gives each list a class of its own that can be created
// from a parent alone.
TDingBuyQryForm::TDingBuyQryForm(QWidget* parent) : TDingQryForm(Kind::Buy, parent) {}
TDingSellQryForm::TDingSellQryForm(QWidget* parent) : TDingQryForm(Kind::Sell, parent) {}

// These objects register at program start. The names must equal those the constructor and Describe
// use for each kind; the lambdas delay creating the window or its description until asked for.
static modules::ModuleRegistration buyRegistration(QStringLiteral("TDingBuyQryForm"),
                                                   [](QWidget* owner) { return new TDingBuyQryForm(owner); });
static modules::ModuleRegistration sellRegistration(QStringLiteral("TDingSellQryForm"),
                                                    [](QWidget* owner) { return new TDingSellQryForm(owner); });
static modules::CatalogRegistration buyCatalog(QStringLiteral("TDingBuyQryForm"),
                                               [] { return TDingQryForm::Describe(Kind::Buy); });
static modules::CatalogRegistration sellCatalog(QStringLiteral("TDingSellQryForm"),
                                                [] { return TDingQryForm::Describe(Kind::Sell); });
