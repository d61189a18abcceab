#include "CorvaClient/trade/processing/order_qry_jiagong_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/audit_sql.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/stock_match.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/files/daily_log.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using corva::FlagOf;
using corva::TextOf;
using posting::TradeColumn;

namespace {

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

}  // namespace

const querykit::ActionTable<TOrder_QryJiagongForm>& TOrder_QryJiagongForm::Actions() {
    using F = TOrder_QryJiagongForm;
    static const querykit::ActionTable<F> table = {
        {.name = "actjiagongorderdelete", .caption = "删除加工单", .tag = 1, .run = &F::actjiagongorderdeleteExecute},
        {.name = "actauditjiagong", .caption = "审核加工单", .tag = 1, .run = &F::actauditjiagongExecute},
        {.name = "actConfirmed", .caption = "对单", .tag = 1, .run = &F::actConfirmedExecute},
    };
    return table;
}

shell::WindowDescription TOrder_QryJiagongForm::Describe() {
    return {
        QStringLiteral("Order_QryJiagongForm"),
        QStringLiteral("加工单查询"),
        querykit::DescribeActions(Actions()),
        {querykit::DescribeGrid("gridmaster", OrderColumns()), querykit::DescribeGrid("griddetail", LineColumns())}};
}

TOrder_QryJiagongForm::TOrder_QryJiagongForm(QWidget* parent)
    : TQueryForm(QStringLiteral("Order_QryJiagongForm"), QStringLiteral("加工单查询"), parent) {
    qrysellorder = GetAnQuery(QStringLiteral("qryjiagongorder"));
    qrysellorderdetail = GetAnQuery(QStringLiteral("qryjiagongorderdetail"));

    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    inputs.Add({
        input::Edit("edtordercode", "单据号："),
        input::Edit("edtProductor", "按产品："),
        input::Choice("ProductType", {"型号", "品牌", "封装", "年份", "编码"}),
        input::Edit("edtbuyer", "按客户："),
        input::Choice("BuyerType", {"客户编码", "客户名称", "地址", "联系人", "电话", "传真"},
                      processing::kByCustomerName),
        input::Break(),
        input::Choice("EdtSeller", {"所有"}, 0, "销售员："),
        input::Date("datetime1", "建立日期："),
        input::Date("datetime2", "至"),
        input::Choice("cbbstatus", {"全部", "已收款", "未收款", "款未收全"}, 0, "收款状态："),
        input::Button("BtnFind", "查询"),
    });
    edtordercode = inputs.Get<QLineEdit>("edtordercode");
    edtProductor = inputs.Get<QLineEdit>("edtProductor");
    edtbuyer = inputs.Get<QLineEdit>("edtbuyer");
    ProductType = inputs.Get<QComboBox>("ProductType");
    BuyerType = inputs.Get<QComboBox>("BuyerType");
    EdtSeller = inputs.Get<QComboBox>("EdtSeller");
    cbbstatus = inputs.Get<QComboBox>("cbbstatus");
    datetime1 = inputs.Get<QDateEdit>("datetime1");
    datetime2 = inputs.Get<QDateEdit>("datetime2");
    BtnFind = inputs.Get<QPushButton>("BtnFind");
    inputs.OnEnter([this] { BtnFindClick(); });
    connect(BtnFind, &QPushButton::clicked, this, &TOrder_QryJiagongForm::BtnFindClick);

    AddActions(Actions());
    QToolBar* tools = AddToolBar({"actjiagongorderdelete", "actauditjiagong", "actConfirmed"});

    gridmaster = AddGrid("gridmaster", OrderColumns(), qrysellorder, QStringLiteral("Orderjiagongqry"));
    for (const char* field : kHidden) gridmaster->SetColumnVisible(QLatin1String(field), false);
    posting::ShowTradeCells(gridmaster);
    connect(gridmaster, &TListGrid::rowDoubleClicked, this, [this] {
        const QModelIndex cell = gridmaster->View()->currentIndex();
        if (gridmaster->Model()->fieldName(cell.column()).compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) ==
            0)
            DBGridEh1Columns2EditButtons0Click();
    });
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    griddetail =
        AddGrid("griddetail", LineColumns(), qrysellorderdetail, QStringLiteral("Orderjiagongdetailqry"), panel);
    posting::ShowTradeCells(griddetail);
    panelLayout->addWidget(griddetail);
    gridmaster->SetDetailPanel(panel);
    connect(gridmaster, &TListGrid::detailRowChanged, this, &TOrder_QryJiagongForm::gridmasterRowDetailPanelShow);
    QPushButton* detailToggle = posting::DetailToggle(this, gridmaster);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(tools);
    layout->addWidget(gridmaster, 1);
    layout->addWidget(detailToggle, 0, Qt::AlignLeft);
}

TOrder_QryJiagongForm::~TOrder_QryJiagongForm() {
    gridmaster->SetDataSet(nullptr);
    griddetail->SetDataSet(nullptr);
    for (TClientDataSet* ds : {qrysellorder, qrysellorderdetail})
        if (ds) ds->Close();
}

void TOrder_QryJiagongForm::BeforeFormShow() {
    posting::PresetFiltersOnce(*this, EdtSeller, datetime1, datetime2);
}

void TOrder_QryJiagongForm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

processing::JiagongSearch TOrder_QryJiagongForm::Search() const {
    processing::JiagongSearch s;
    s.fields = gridmaster->VisibleFields();
    for (const TListGridColumn& c : gridmaster->Columns())
        if (!s.fields.contains(c.field, Qt::CaseInsensitive)) s.fields << c.field;
    s.orderCode = edtordercode->text();
    s.product = edtProductor->text();
    s.productKey = ProductType->currentIndex();
    s.buyer = edtbuyer->text();
    s.buyerKey = BuyerType->currentIndex();
    s.seller = EdtSeller->currentIndex() > 0 ? EdtSeller->currentText() : QString();
    s.payState = cbbstatus->currentIndex();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.ownOnly = CurrentUserType != 1 && !Action(QStringLiteral("actauditjiagong"))->isEnabled();
    s.userId = CurrentUserId;
    return s;
}

void TOrder_QryJiagongForm::BtnFindClick() {
    qrysellorderdetail->Close();
    qrysellorder->Close();
    try {
        QuerySql(processing::JiagongListSql(Search()), qrysellorder);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    ApplyColumnRights();
}

bool TOrder_QryJiagongForm::Current() {
    return qrysellorder->Active() && qrysellorder->RecordCount() > 0 &&
           posting::CurrentRowOf(*gridmaster, *qrysellorder);
}

void TOrder_QryJiagongForm::gridmasterRowDetailPanelShow() {
    if (!Current()) return;
    QStringList fields;
    for (const TListGridColumn& c : griddetail->Columns()) fields << c.field;
    qrysellorderdetail->Close();
    try {
        QuerySql(processing::JiagongLinesSql(fields, TextOf(*qrysellorder, "SalesOrderGUID")), qrysellorderdetail);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
    }
}

void TOrder_QryJiagongForm::actauditjiagongExecute() {
    if (!Current()) return;
    if (FlagOf(*qrysellorder, "Audited")) {
        shell::ShowMessage(this, QStringLiteral("单据已审核"), QStringLiteral("警告"), shell::MsgIcon::Warning);
        return;
    }
    if (!shell::ShowMessage(this, QStringLiteral("确定要审核吗？"), QStringLiteral("请问"), shell::MsgIcon::Question,
                            shell::MsgButtons::OkCancel))
        return;
    const QString guid = TextOf(*qrysellorder, "SalesOrderGUID");
    const QString code = TextOf(*qrysellorder, "OrderCode");
    gridmasterRowDetailPanelShow();
    if (!qrysellorderdetail->Active() || qrysellorderdetail->RecordCount() == 0) {
        shell::ShowMessage(this, code + QStringLiteral("没有明细，不能审核"), QStringLiteral("警告"),
                           shell::MsgIcon::Warning);
        return;
    }
    posting::PostingBatch batch;
    try {
        const QList<posting::StockLine> lines = posting::StockLinesOf(*qrysellorderdetail);
        batch = posting::ProcessingAuditBatch(
            guid, lines,
            posting::MatchLines(*this, QStringLiteral("tmpjiagongqryquerystock"), lines, posting::kProcessingMatch),
            posting::SessionPoster());
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    if (!batch.refusal.isEmpty()) {
        shell::ShowMessage(this, batch.refusal, QStringLiteral("警告"), shell::MsgIcon::Warning);
        return;
    }
    if (!posting::SendOrReport(*this, batch.statements, QStringLiteral("审核失败"),
                               {QStringLiteral("审核加工单"), QString(), QStringLiteral("单号:") + code, 0}))
        return;
    shell::ShowMessage(this, QStringLiteral("审核成功"), QStringLiteral("提示"), shell::MsgIcon::Information);
    BtnFindClick();
}

void TOrder_QryJiagongForm::actConfirmedExecute() {
    if (!Current()) return;
    if (posting::ConfirmDocument(*this, FlagOf(*qrysellorder, "Audited"), FlagOf(*qrysellorder, "Confirmed"),
                                 processing::ConfirmJiagongSql(corva::IntOf(*qrysellorder, "SalesOrderID"))))
        BtnFindClick();
}

void TOrder_QryJiagongForm::actjiagongorderdeleteExecute() {
    if (!Current()) return;
    const posting::OrderRef order{posting::OrderKind::Processing, TextOf(*qrysellorder, "SalesOrderGUID"),
                                  TextOf(*qrysellorder, "OrderCode"), FlagOf(*qrysellorder, "Audited")};
    if (order.audited && CurrentUserType != 1) {
        shell::ShowMessage(this, QStringLiteral("已审核的单据只能由管理员删除"), QStringLiteral("警告"),
                           shell::MsgIcon::Error);
        return;
    }
    if (!shell::ShowMessage(this, QStringLiteral("您确定要删除加工单") + order.code + QStringLiteral("吗？"),
                            QStringLiteral("请问"), shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
        return;
    if (!posting::DeleteOrder(*this, order, QString())) return;
    shell::ShowMessage(this, QStringLiteral("删除完成"), QStringLiteral("提示"), shell::MsgIcon::Information);
    BtnFindClick();
}

void TOrder_QryJiagongForm::DBGridEh1Columns2EditButtons0Click() {
    if (Current()) posting::ShowPartner(this, TextOf(*qrysellorder, "CompanyCode"), 1, true);
}

static shell::CatalogRegistration catalog(QStringLiteral("TOrder_QryJiagongForm"), &TOrder_QryJiagongForm::Describe);
static shell::ModuleRegistration registration(QStringLiteral("TOrder_QryJiagongForm"),
                                              [](QWidget* owner) { return new TOrder_QryJiagongForm(owner); });
