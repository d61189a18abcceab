#include "CorvaClient/trade/sales/order_qry_sell_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/documents/order_entry_form.h"
#include "CorvaClient/foundation/grid/granted_cell_delegate.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/dataset/csv_text.h"
#include "remotedata/files/daily_log.h"
#include "remotedata/text/text_codec.h"
#include "platform/system/file_io.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using corva::TextOf;
using posting::TradeColumn;

namespace {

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

QList<TListGridColumn> DetailedColumns() {
    const QList<TListGridColumn> orders = OrderColumns();
    QList<TListGridColumn> columns = orders.mid(0, 5);
    columns << TradeColumn("PModel", "型号") << TradeColumn("PProductor", "品牌") << TradeColumn("PPackage", "封装")
            << TradeColumn("PProductDate", "年份") << TradeColumn("Packaging", "包装")
            << TradeColumn("StoreLocation", "位置") << TradeColumn("Marking", "Mark")
            << TradeColumn("PCostPrice", "成本价", {}, FooterKind::None, {}, 1) << TradeColumn("PPrice", "定价")
            << TradeColumn("PSellPrice", "售价") << TradeColumn("PQuantity", "数量", {}, FooterKind::Sum)
            << TradeColumn("Weight", "重量", {}, FooterKind::Sum)
            << TradeColumn("PaymentAmount", "金额", {}, FooterKind::Sum);
    for (TListGridColumn c : orders.mid(5)) {
        if (c.field == QLatin1String("payamount") || c.field == QLatin1String("NeedPay")) c.footer = FooterKind::None;
        columns << c;
    }
    columns << TradeColumn("Description", "描述一") << TradeColumn("Description2", "描述二");
    return columns;
}

}  // namespace

const querykit::ActionTable<TOrder_QrySellForm>& TOrder_QrySellForm::Actions() {
    using F = TOrder_QrySellForm;
    static const querykit::ActionTable<F> table = {
        {.name = "actsellorder",
         .caption = "新增销售单",
         .tag = 1,
         .windowClass = "TOrder_AddSellForm",
         .open = &F::actsellorderExecute},
        {.name = "actSellorderdelete", .caption = "删除销售单", .tag = 1, .run = &F::actSellorderdeleteExecute},
        {.name = "actsellorderModi",
         .caption = "修改销售单",
         .tag = 1,
         .windowClass = "TOrder_AddSellForm",
         .open = &F::actsellorderModiExecute},
        {.name = "actSellimport",
         .caption = "批量增销售单",
         .tag = 1,
         .windowClass = "TOrderSellPasteForm",
         .open = &F::actSellimportExecute},
        {.name = "actSellOuput", .caption = "导出销售单", .tag = 1, .run = &F::actSellOuputExecute},
        {.name = "actPairMoney", .caption = "对账", .tag = 1, .run = &F::actPairMoneyExecute},
        {.name = "actSellCountMoney", .caption = "统计利润", .tag = 1, .run = &F::actSellCountMoneyExecute},
        {.name = "actCountQian", .caption = "统计所有欠款", .tag = 1, .run = &F::actCountQianExecute},
        {.name = "actaddsellreturn", .caption = "销售退货", .tag = 1, .run = &F::actaddsellreturnExecute},
        {.name = "ActConfirmed", .caption = "对单", .tag = 1, .run = &F::ActConfirmedExecute},
        {.name = "actauditSellOrder", .caption = "审核", .tag = 1, .run = &F::actauditSellOrderExecute},
        {.name = "actajectaudit", .caption = "拒绝审核", .tag = 1, .run = &F::actajectauditExecute},
        {.name = "actchange", .caption = "金额调整", .tag = 1, .run = &F::actchangeExecute},
    };
    return table;
}

shell::WindowDescription TOrder_QrySellForm::Describe() {
    return {QStringLiteral("Order_QrySellForm"),
            QStringLiteral("销售单查询"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridmaster", OrderColumns()), querykit::DescribeGrid("griddetail", LineColumns()),
             querykit::DescribeGrid("GridDispAll", DetailedColumns())}};
}

TOrder_QrySellForm::TOrder_QrySellForm(QWidget* parent)
    : TQueryForm(QStringLiteral("Order_QrySellForm"), QStringLiteral("销售单查询"), parent) {
    qrysellorder = GetAnQuery(QStringLiteral("qrysellorder"));
    qrysellorderdetail = GetAnQuery(QStringLiteral("qrysellorderdetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    AddActions(Actions());
    BuildToolBar();
    BuildGrids();
}

TOrder_QrySellForm::~TOrder_QrySellForm() {
    for (TListGrid* grid : {gridmaster, griddetail, GridDispAll}) grid->SetDataSet(nullptr);
    for (TClientDataSet* ds : {qrysellorder, qrysellorderdetail})
        if (ds) ds->Close();
}

void TOrder_QrySellForm::BuildFilterBar() {
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    inputs.Add({
        input::Edit("edtordercode", "单据号："),
        input::Edit("edtProductor", "按产品："),
        input::Choice("ProductType", {"型号", "品牌", "封装", "年份", "编码"}),
        input::Edit("edtbuyer", "按客户："),
        input::Choice("BuyerType", {"客户编码", "客户名称", "地址", "联系人", "电话", "传真"}, sales::kByCustomerName),
        input::Choice("EdtSeller", {"所有"}, 0, "销售员："),
        input::Break(),
        input::Choice("cbbstatus", {"全部", "已收款", "未收款", "款未收全"}, 0, "收款状态："),
        input::Date("datetime1", "建立日期："),
        input::Date("datetime2", "至"),
        input::Choice("cbbaudit", {"全部", "已审核", "未审核"}, 0, "审核状态："),
        input::Button("BtnFind", "查询"),
        input::Check("chkDispDetail", "显示详细"),
    });
    edtordercode = inputs.Get<QLineEdit>("edtordercode");
    edtProductor = inputs.Get<QLineEdit>("edtProductor");
    edtbuyer = inputs.Get<QLineEdit>("edtbuyer");
    ProductType = inputs.Get<QComboBox>("ProductType");
    BuyerType = inputs.Get<QComboBox>("BuyerType");
    EdtSeller = inputs.Get<QComboBox>("EdtSeller");
    cbbstatus = inputs.Get<QComboBox>("cbbstatus");
    cbbaudit = inputs.Get<QComboBox>("cbbaudit");
    datetime1 = inputs.Get<QDateEdit>("datetime1");
    datetime2 = inputs.Get<QDateEdit>("datetime2");
    BtnFind = inputs.Get<QPushButton>("BtnFind");
    BtnFind->setProperty(kRightTagProperty, 1);
    chkDispDetail = inputs.Get<QCheckBox>("chkDispDetail");
    inputs.OnEnter([this] { BtnFindClick(); });
    connect(BtnFind, &QPushButton::clicked, this, &TOrder_QrySellForm::BtnFindClick);
    connect(chkDispDetail, &QCheckBox::toggled, this, &TOrder_QrySellForm::BtnFindClick);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

// An action's button with the menu of its neighbours.
static QToolButton* MenuButton(QToolBar* bar, const char* name, QAction* action, QMenu* menu) {
    auto* button = NewNamed<QToolButton>(name, bar);
    button->setDefaultAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(button);
    return button;
}

void TOrder_QrySellForm::BuildToolBar() {
    QToolBar* bar =
        AddToolBar({"actsellorder", "actSellorderdelete", "actsellorderModi", "actSellimport", "actSellOuput"});
    bar->setObjectName(QStringLiteral("pnlbuttons"));

    PopupPair = NewNamed<QMenu>("PopupPair", this);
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
    pmaudit->addAction(Action(QStringLiteral("actajectaudit")));
    btnaudit = MenuButton(bar, "btnaudit", Action(QStringLiteral("actauditSellOrder")), pmaudit);

    pmchange = NewNamed<QMenu>("pmchange", this);
    pmchange->addAction(Action(QStringLiteral("actchange")));
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TOrder_QrySellForm::BuildGrids() {
    gridmaster = AddGrid("gridmaster", OrderColumns(), qrysellorder, QStringLiteral("OrderSellqry"));
    GridDispAll = AddGrid("GridDispAll", DetailedColumns(), nullptr, QStringLiteral("SellGridDispAll"));
    GridDispAll->hide();
    for (TListGrid* grid : {gridmaster, GridDispAll}) {
        posting::ShowTradeCells(grid);
        grid->SetRowBackground([this, grid](int row) {
            TClientDataSet* ds = grid->DataSet();
            return posting::AuditedRowColor(ds, row);
        });
        connect(grid, &TListGrid::rowDoubleClicked, this, [this, grid] {
            const QModelIndex cell = grid->View()->currentIndex();
            if (grid->Model()->fieldName(cell.column()).compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) == 0)
                return ShowCustomer();
            if (Action(QStringLiteral("actsellorderModi"))->isEnabled())
                actsellorderModiExecute(QStringLiteral("TOrder_AddSellForm"));
        });
    }

    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    griddetail = AddGrid("griddetail", LineColumns(), qrysellorderdetail, QStringLiteral("OrderSelldetailqry"), panel);
    posting::ShowTradeCells(griddetail);
    griddetail->SetRowBackground([this](int row) { return posting::ProfitRowColor(qrysellorderdetail, row); });
    griddetail->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(griddetail->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The amount change belongs to audited orders only.
        if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *qrysellorder) ||
            !corva::FlagOf(*qrysellorder, "Audited"))
            return;
        pmchange->exec(griddetail->View()->viewport()->mapToGlobal(at));
    });
    panelLayout->addWidget(griddetail);
    gridmaster->SetDetailPanel(panel);
    connect(gridmaster, &TListGrid::detailRowChanged, this, &TOrder_QrySellForm::gridmasterRowDetailPanelShow);

    QPushButton* detailToggle = posting::DetailToggle(this, gridmaster);
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->addWidget(gridmaster, 1);
    main->addWidget(GridDispAll, 1);
    main->addWidget(detailToggle, 0, Qt::AlignLeft);
}

void TOrder_QrySellForm::BeforeFormShow() {
    posting::PresetFiltersOnce(*this, EdtSeller, datetime1, datetime2);
}

void TOrder_QrySellForm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

// ---- list -----------------------------------------------------------------------------------

bool TOrder_QrySellForm::MaySeeAll() const {
    return CurrentUserType == 1 || Action(QStringLiteral("actauditSellOrder"))->isEnabled() ||
           corva::HasDataRight(QStringLiteral("LookAllSaleRecords"));
}

sales::SellSearch TOrder_QrySellForm::Search() const {
    sales::SellSearch s;
    for (const TListGridColumn& c : gridmaster->Columns()) s.fields << c.field;
    const QStringList shown = gridmaster->VisibleFields();
    // The grid's own order, hidden columns after the shown ones.
    QStringList ordered = shown;
    for (const QString& f : s.fields)
        if (!ordered.contains(f, Qt::CaseInsensitive)) ordered << f;
    s.fields = ordered;
    s.orderCode = edtordercode->text();
    s.product = edtProductor->text();
    s.productKey = ProductType->currentIndex();
    s.buyer = edtbuyer->text();
    s.buyerKey = BuyerType->currentIndex();
    s.seller = EdtSeller->currentIndex() > 0 ? EdtSeller->currentText() : QString();
    s.payState = cbbstatus->currentIndex();
    s.auditState = cbbaudit->currentIndex();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.detailed = chkDispDetail->isChecked();
    s.ownOnly = !MaySeeAll();
    s.userId = CurrentUserId;
    s.userName = CurrentUserName;
    return s;
}

TListGrid* TOrder_QrySellForm::ShownGrid() const {
    return chkDispDetail->isChecked() ? GridDispAll : gridmaster;
}

bool TOrder_QrySellForm::HasRows() const {
    return qrysellorder->Active() && qrysellorder->RecordCount() > 0;
}

void TOrder_QrySellForm::BtnFindClick() {
    const sales::SellSearch search = Search();
    const bool detailed = search.detailed;
    gridmaster->SetDataSet(detailed ? nullptr : qrysellorder);
    GridDispAll->SetDataSet(detailed ? qrysellorder : nullptr);
    gridmaster->setVisible(!detailed);
    GridDispAll->setVisible(detailed);
    if (detailed) gridmaster->CloseDetail();
    qrysellorderdetail->Close();
    qrysellorder->Close();
    try {
        QuerySql(sales::SellListSql(search), qrysellorder);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    ApplyColumnRights();
    if (!detailed && qrysellorder->RecordCount() == 1) {
        gridmaster->View()->setCurrentIndex(gridmaster->Model()->index(0, 0));
        gridmaster->OpenDetail();
    }
}

void TOrder_QrySellForm::gridmasterRowDetailPanelShow() {
    if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *qrysellorder)) return;
    QStringList fields;
    for (const TListGridColumn& c : griddetail->Columns()) fields << c.field;
    qrysellorderdetail->Close();
    try {
        QuerySql(sales::SellLinesSql(fields, TextOf(*qrysellorder, "SalesOrderGUID")), qrysellorderdetail);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    const int height = 18 * qrysellorderdetail->RecordCount() + 50;
    gridmaster->SetDetailHeight(height < 180 ? 120 : height);
}

void TOrder_QrySellForm::Locate(const QString& guid, bool thenNext) {
    posting::LocateRow(*ShownGrid(), *qrysellorder, "SalesOrderGUID", guid, thenNext);
}

// ---- orders ----------------------------------------------------------------------------------

void TOrder_QrySellForm::ShowCustomer() {
    if (!HasRows() || !posting::CurrentRowOf(*ShownGrid(), *qrysellorder)) return;
    posting::ShowPartner(this, TextOf(*qrysellorder, "CompanyCode"), 1, true);
}

void TOrder_QrySellForm::ActConfirmedExecute() {
    if (!HasRows() || !posting::CurrentRowOf(*ShownGrid(), *qrysellorder)) return;
    const QString guid = TextOf(*qrysellorder, "SalesOrderGUID");
    if (!posting::ConfirmDocument(*this, false, corva::FlagOf(*qrysellorder, "Confirmed"),
                                  sales::ConfirmSql(corva::IntOf(*qrysellorder, "SalesOrderID"))))
        return;
    BtnFindClick();
    Locate(guid, true);
}

void TOrder_QrySellForm::actsellorderExecute(const QString& windowClass) {
    std::unique_ptr<QWidget> entry(shell::ModuleRegistry::Create(windowClass));
    if (!entry) return;
    entry->setProperty("opertype", OTAdd);
    QMetaObject::invokeMethod(entry.get(), "ClearAllData");
    shell::RunModal(entry.get());
}

void TOrder_QrySellForm::actsellorderModiExecute(const QString& windowClass) {
    if (!HasRows() || !posting::CurrentRowOf(*ShownGrid(), *qrysellorder)) return;
    std::unique_ptr<QWidget> entry(shell::ModuleRegistry::Create(windowClass));
    if (!entry) return;
    entry->setProperty("opertype", corva::FlagOf(*qrysellorder, "Audited") ? OTLook : OTmodi);
    QMetaObject::invokeMethod(entry.get(), "ClearAllData");
    entry->setProperty("lastguid", TextOf(*qrysellorder, "SalesOrderGUID"));
    QMetaObject::invokeMethod(entry.get(), "LoadStored", Qt::QueuedConnection);
    shell::RunModal(entry.get());
    auto* form = qobject_cast<TOrderEntryForm*>(entry.get());
    if (form && form->modalResult == QDialog::Accepted) BtnFindClick();
}

void TOrder_QrySellForm::actSellimportExecute(const QString& windowClass) {
    std::unique_ptr<QWidget> paste(shell::ModuleRegistry::Create(windowClass));
    if (paste) shell::RunModal(paste.get());
}

bool TOrder_QrySellForm::DeleteCurrent(bool logIt) {
    const posting::OrderRef order{posting::OrderKind::Sales, TextOf(*qrysellorder, "SalesOrderGUID"),
                                  TextOf(*qrysellorder, "OrderCode"), corva::FlagOf(*qrysellorder, "Audited")};
    return posting::DeleteOrder(*this, order, QString(), logIt ? QStringLiteral("删除销售单") : QString());
}

void TOrder_QrySellForm::actSellorderdeleteExecute() {
    if (!HasRows()) return;
    TListGrid* grid = ShownGrid();
    const QList<int> rows = grid->View()->selectionModel()->selectedRows().size() == 1 ? QList<int>{grid->CurrentRow()}
                                                                                       : grid->SelectedRows();
    const bool single = grid->View()->selectionModel()->selectedRows().size() == 1;
    const auto refused = [this] {
        shell::ShowMessage(this, QStringLiteral("已审核的单据只能由管理员删除"), QStringLiteral("警告"),
                           shell::MsgIcon::Error);
    };
    if (single) {
        posting::CurrentRowOf(*grid, *qrysellorder);
        if (corva::FlagOf(*qrysellorder, "Audited") && CurrentUserType != 1) return refused();
        if (!shell::ShowMessage(
                this,
                QStringLiteral("您确定要删除销售单") + TextOf(*qrysellorder, "OrderCode") + QStringLiteral("吗？"),
                QStringLiteral("请问"), shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
            return;
        if (!DeleteCurrent(false)) return;
        shell::ShowMessage(this, QStringLiteral("删除完成"), QStringLiteral("提示"), shell::MsgIcon::Information);
        BtnFindClick();
        return;
    }
    if (!shell::ShowMessage(this, QStringLiteral("您确定要删除销售单吗？"), QStringLiteral("请问"),
                            shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
        return;
    QList<QString> guids;
    for (int row : rows) {
        qrysellorder->SetRecNo(row + 1);
        guids << TextOf(*qrysellorder, "SalesOrderGUID");
    }
    for (const QString& guid : guids) {
        if (!qrysellorder->Locate("SalesOrderGUID", {rd::Variant(guid.toStdString())})) continue;
        if (corva::FlagOf(*qrysellorder, "Audited") && CurrentUserType != 1) return refused();
        if (!DeleteCurrent(true)) return;
    }
    BtnFindClick();
}

void TOrder_QrySellForm::actSellOuputExecute() {
    if (!HasRows()) return;
    const QString chosen =
        askExportFile ? askExportFile()
                      : QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("CSV文件|*.csv"));
    if (chosen.isEmpty()) return;
    sales::SellSearch search = Search();
    search.ownOnly = CurrentUserType != 1;
    TClientDataSet rows;
    try {
        QuerySql(sales::SellExportSql(search), &rows);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    if (rows.RecordCount() == 0) {
        shell::ShowMessage(this, QStringLiteral("没有满足条件的销售单"), QStringLiteral("导出提示"),
                           shell::MsgIcon::Warning);
        return;
    }
    const bool codes = corva::HasDataRight(QStringLiteral("CompanyCode"));
    const posting::CsvExport csv =
        posting::ExportRows(rows, sales::SellExportTitles(), codes ? QList<int>{} : sales::SellExportCodeColumns());
    QString error;
    if (!posting::WriteCsvFile(posting::CsvFileName(chosen), csv, true, &error)) {
        shell::ShowMessage(this, error, QStringLiteral("错误"), shell::MsgIcon::Error);
        return;
    }
    shell::ShowMessage(this, QStringLiteral("导出完毕"), QStringLiteral("提示"), shell::MsgIcon::Information);
    posting::LogQuietly(*this, QStringLiteral("导出销售单"), QString(), csv.lines.join(QStringLiteral("\r\n")), 0);
}

static shell::ModuleRegistration registration(QStringLiteral("TOrder_QrySellForm"),
                                              [](QWidget* owner) { return new TOrder_QrySellForm(owner); });
static shell::CatalogRegistration catalog(QStringLiteral("TOrder_QrySellForm"), &TOrder_QrySellForm::Describe);
