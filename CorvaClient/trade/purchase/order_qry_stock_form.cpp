#include "CorvaClient/trade/purchase/order_qry_stock_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/documents/order_entry_form.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

using corva::FlagOf;
using corva::TextOf;
using posting::TradeColumn;

namespace {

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
    for (TListGridColumn& c : columns)
        if (c.field != QLatin1String("CarriageAmount") && c.field != QLatin1String("OthersAmount") &&
            c.footer == FooterKind::Sum)
            c.footer = FooterKind::None;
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

}  // namespace

const querykit::ActionTable<TOrder_QrystockForm>& TOrder_QrystockForm::Actions() {
    using F = TOrder_QrystockForm;
    static const querykit::ActionTable<F> table = {
        {.name = "actbuyorder",
         .caption = "新增入库单",
         .tag = 1,
         .windowClass = "TOrder_addStockForm",
         .open = &F::actbuyorderExecute},
        {.name = "actbuyorderdelete", .caption = "删除入库单", .tag = 1, .run = &F::actbuyorderdeleteExecute},
        {.name = "actbuyordermodify",
         .caption = "修改入库单",
         .tag = 1,
         .windowClass = "TOrder_addStockForm",
         .open = &F::actbuyordermodifyExecute},
        {.name = "actBuyorderOutput", .caption = "导出入库单", .tag = 1, .run = &F::actBuyorderOutputExecute},
        {.name = "actbuyorderImport",
         .caption = "批量增入库单",
         .tag = 1,
         .windowClass = "TOrderinstockpasteForm",
         .open = &F::actbuyorderImportExecute},
        {.name = "actaddbuyreturn", .caption = "采购退货", .tag = 1, .run = &F::actaddbuyreturnExecute},
        {.name = "actConfirmed", .caption = "对单", .tag = 1, .run = &F::actConfirmedExecute},
        {.name = "actAuditBuyorder", .caption = "审核入库单", .tag = 1, .run = &F::actAuditBuyorderExecute},
        // Governed by a right like every other action of the list.
        {.name = "actchange", .caption = "金额调整", .tag = 1, .run = &F::actchangeExecute},
    };
    return table;
}

shell::WindowDescription TOrder_QrystockForm::Describe() {
    return {QStringLiteral("Order_QrystockForm"),
            QStringLiteral("入库单查询"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("gridmaster", OrderColumns()), querykit::DescribeGrid("detailGrid", LineColumns()),
             querykit::DescribeGrid("GridDispAll", DetailedColumns())}};
}

TOrder_QrystockForm::TOrder_QrystockForm(QWidget* parent)
    : TQueryForm(QStringLiteral("Order_QrystockForm"), QStringLiteral("入库单查询"), parent) {
    qrybuyorder = GetAnQuery(QStringLiteral("qrybuyorder"));
    qrybuydetailorder = GetAnQuery(QStringLiteral("qrybuydetailorder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    AddActions(Actions());
    QToolBar* bar = AddToolBar({"actbuyorder", "actbuyorderdelete", "actbuyordermodify", "actBuyorderOutput",
                                "actbuyorderImport", "actaddbuyreturn", "actConfirmed", "actAuditBuyorder"});
    bar->setObjectName(QStringLiteral("pnlbuttons"));
    layout->addWidget(bar);
    pmchange = NewNamed<QMenu>("pmchange", this);
    pmchange->addAction(Action(QStringLiteral("actchange")));
    BuildGrids();
}

TOrder_QrystockForm::~TOrder_QrystockForm() {
    for (TListGrid* grid : {gridmaster, detailGrid, GridDispAll}) grid->SetDataSet(nullptr);
    for (TClientDataSet* ds : {qrybuyorder, qrybuydetailorder})
        if (ds) ds->Close();
}

void TOrder_QrystockForm::BuildFilterBar() {
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout inputs(bar, grid);
    inputs.Add({
        input::Edit("edtordercode", "单据号："),
        input::Edit("edtProvider", "供应商："),
        input::Choice("ProviderType", {"供应商编码", "供应商名称", "地址", "联系人", "电话", "传真"},
                      purchase::kBySupplierName),
        input::Edit("edtProductor", "按产品："),
        input::Choice("ProductType", {"型号", "品牌", "封装", "年份", "编码"}),
        input::Break(),
        input::Choice("EdtBuyer", {"所有"}, 0, "采购员："),
        input::Date("datetime1", "建立日期："),
        input::Date("datetime2", "至"),
        input::Choice("cbbaudit", {"全部", "已审核", "未审核"}, 0, "审核状态："),
        input::Button("BtnFind", "查询"),
        input::Check("chkDispDetail", "显示详细"),
    });
    edtordercode = inputs.Get<QLineEdit>("edtordercode");
    edtProvider = inputs.Get<QLineEdit>("edtProvider");
    edtProductor = inputs.Get<QLineEdit>("edtProductor");
    ProviderType = inputs.Get<QComboBox>("ProviderType");
    ProductType = inputs.Get<QComboBox>("ProductType");
    EdtBuyer = inputs.Get<QComboBox>("EdtBuyer");
    cbbaudit = inputs.Get<QComboBox>("cbbaudit");
    datetime1 = inputs.Get<QDateEdit>("datetime1");
    datetime2 = inputs.Get<QDateEdit>("datetime2");
    BtnFind = inputs.Get<QPushButton>("BtnFind");
    BtnFind->setProperty(kRightTagProperty, 1);
    chkDispDetail = inputs.Get<QCheckBox>("chkDispDetail");
    inputs.OnEnter([this] { BtnFindClick(); });
    connect(BtnFind, &QPushButton::clicked, this, &TOrder_QrystockForm::BtnFindClick);
    connect(chkDispDetail, &QCheckBox::toggled, this, &TOrder_QrystockForm::BtnFindClick);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TOrder_QrystockForm::BuildGrids() {
    gridmaster = AddGrid("gridmaster", OrderColumns(), qrybuyorder, QStringLiteral("Orderqrybuyorder"));
    GridDispAll = AddGrid("GridDispAll", DetailedColumns(), nullptr, QStringLiteral("buyGridDispAll"));
    GridDispAll->hide();
    for (TListGrid* grid : {gridmaster, GridDispAll}) {
        posting::ShowTradeCells(grid);
        connect(grid, &TListGrid::rowDoubleClicked, this, [this, grid] {
            const QModelIndex cell = grid->View()->currentIndex();
            if (grid->Model()->fieldName(cell.column()).compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) == 0)
                return ShowSupplier();
            if (Action(QStringLiteral("actbuyordermodify"))->isEnabled())
                actbuyordermodifyExecute(QStringLiteral("TOrder_addStockForm"));
        });
    }
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    detailGrid =
        AddGrid("detailGrid", LineColumns(), qrybuydetailorder, QStringLiteral("Orderqrybuyorderdetail"), panel);
    posting::ShowTradeCells(detailGrid);
    detailGrid->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(detailGrid->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmchange->exec(detailGrid->View()->viewport()->mapToGlobal(at)); });
    panelLayout->addWidget(detailGrid);
    gridmaster->SetDetailPanel(panel);
    connect(gridmaster, &TListGrid::detailRowChanged, this, &TOrder_QrystockForm::gridmasterRowDetailPanelShow);
    QPushButton* detailToggle = posting::DetailToggle(this, gridmaster);
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->addWidget(gridmaster, 1);
    main->addWidget(GridDispAll, 1);
    main->addWidget(detailToggle, 0, Qt::AlignLeft);
}

void TOrder_QrystockForm::BeforeFormShow() {
    posting::PresetFiltersOnce(*this, EdtBuyer, datetime1, datetime2);
}

void TOrder_QrystockForm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

// ---- list ---------------------------------------------------------------------------------

purchase::BuySearch TOrder_QrystockForm::Search() const {
    purchase::BuySearch s;
    s.orderCode = edtordercode->text();
    s.provider = edtProvider->text();
    s.providerKey = ProviderType->currentIndex();
    s.product = edtProductor->text();
    s.productKey = ProductType->currentIndex();
    s.buyer = EdtBuyer->currentIndex() > 0 ? EdtBuyer->currentText() : QString();
    s.auditState = cbbaudit->currentIndex();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.detailed = chkDispDetail->isChecked();
    s.ownOnly = CurrentUserType != 1 && !Action(QStringLiteral("actAuditBuyorder"))->isEnabled() &&
                !corva::HasDataRight(QStringLiteral("LookAllBuyRecords"));
    s.userId = CurrentUserId;
    return s;
}

TListGrid* TOrder_QrystockForm::ShownGrid() const {
    return chkDispDetail->isChecked() ? GridDispAll : gridmaster;
}

bool TOrder_QrystockForm::HasRows() const {
    return qrybuyorder->Active() && qrybuyorder->RecordCount() > 0;
}

bool TOrder_QrystockForm::Current() {
    return HasRows() && posting::CurrentRowOf(*ShownGrid(), *qrybuyorder);
}

void TOrder_QrystockForm::BtnFindClick() {
    const purchase::BuySearch search = Search();
    gridmaster->SetDataSet(search.detailed ? nullptr : qrybuyorder);
    GridDispAll->SetDataSet(search.detailed ? qrybuyorder : nullptr);
    gridmaster->setVisible(!search.detailed);
    GridDispAll->setVisible(search.detailed);
    if (search.detailed) gridmaster->CloseDetail();
    qrybuydetailorder->Close();
    qrybuyorder->Close();
    try {
        QuerySql(purchase::BuyListSql(search), qrybuyorder);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    ApplyColumnRights();
    if (!search.detailed && qrybuyorder->RecordCount() == 1) {
        gridmaster->View()->setCurrentIndex(gridmaster->Model()->index(0, 0));
        gridmaster->OpenDetail();
    }
}

void TOrder_QrystockForm::gridmasterRowDetailPanelShow() {
    if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *qrybuyorder)) return;
    QStringList fields;
    for (const TListGridColumn& c : detailGrid->Columns()) fields << c.field;
    qrybuydetailorder->Close();
    try {
        QuerySql(purchase::BuyLinesSql(fields, TextOf(*qrybuyorder, "InStockGUID")), qrybuydetailorder);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    gridmaster->SetDetailHeight(18 * qrybuydetailorder->RecordCount() + 50);
}

void TOrder_QrystockForm::Locate(const QString& guid, bool thenNext) {
    posting::LocateRow(*ShownGrid(), *qrybuyorder, "InStockGUID", guid, thenNext);
}

// ---- audit ----------------------------------------------------------------------------------

void TOrder_QrystockForm::actAuditBuyorderExecute() {
    if (!Current()) return;
    if (FlagOf(*qrybuyorder, "Audited")) {
        shell::ShowMessage(this, QStringLiteral("该单据已审核"), QStringLiteral("警告"), shell::MsgIcon::Warning);
        return;
    }
    if (!shell::ShowMessage(this, QStringLiteral("确定要审核吗？"), QStringLiteral("请问"), shell::MsgIcon::Question,
                            shell::MsgButtons::OkCancel))
        return;
    const posting::InStockHead head = posting::InStockHeadOf(*qrybuyorder);
    gridmasterRowDetailPanelShow();
    if (!qrybuydetailorder->Active() || qrybuydetailorder->RecordCount() == 0) {
        shell::ShowMessage(this, head.code + QStringLiteral("没有明细，读取库存信息失败"), QStringLiteral("警告"),
                           shell::MsgIcon::Warning);
        return;
    }
    posting::PostingBatch batch;
    try {
        QList<posting::StockLine> lines = posting::StockLinesOf(*qrybuydetailorder);
        for (posting::StockLine& l : lines) l.supplierCode = head.companyCode;
        batch = posting::InStockAuditBatch(
            head, lines, posting::MatchLines(*this, QStringLiteral("tmpqry"), lines, posting::kInStockMatch),
            posting::SessionPoster());
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    if (!posting::SendOrReport(*this, batch.statements, QStringLiteral("审核失败"),
                               {QStringLiteral("审核入库单"), QString(),
                                QStringLiteral("单号:") + head.code + QStringLiteral("\r\n详情:") + batch.detail, 0}))
        return;
    shell::ShowMessage(this, QStringLiteral("审核成功"), QStringLiteral("提示"), shell::MsgIcon::Information);
    BtnFindClick();
    Locate(head.guid, true);
}

void TOrder_QrystockForm::actchangeExecute() {
    if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *qrybuyorder)) return;
    if (!posting::CurrentRowOf(*detailGrid, *qrybuydetailorder)) return;
    if (posting::ChangeLineAmount(*this, posting::ChangeKind::InStock, *qrybuyorder, *qrybuydetailorder))
        BtnFindClick();
}

void TOrder_QrystockForm::actaddbuyreturnExecute() {
    if (!Current() || !FlagOf(*qrybuyorder, "Audited")) return;
    try {
        posting::RaiseReturn(
            *this, {posting::kPurchaseReturn, TextOf(*qrybuyorder, "OrderCode"), TextOf(*qrybuyorder, "InStockGUID"),
                    TextOf(*qrybuyorder, "CompanyCode"), TextOf(*qrybuyorder, "CompanyName")});
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
    }
}

// ---- orders ---------------------------------------------------------------------------------

void TOrder_QrystockForm::ShowSupplier() {
    if (Current()) posting::ShowPartner(this, TextOf(*qrybuyorder, "CompanyCode"), 2, false);
}

void TOrder_QrystockForm::actConfirmedExecute() {
    if (!Current()) return;
    const QString guid = TextOf(*qrybuyorder, "InStockGUID");
    if (!posting::ConfirmDocument(*this, false, FlagOf(*qrybuyorder, "Confirmed"),
                                  purchase::ConfirmSql(corva::IntOf(*qrybuyorder, "InStockID"))))
        return;
    BtnFindClick();
    Locate(guid, true);
}

void TOrder_QrystockForm::actbuyorderExecute(const QString& windowClass) {
    std::unique_ptr<QWidget> entry(shell::ModuleRegistry::Create(windowClass));
    if (!entry) return;
    entry->setProperty("opertype", OTAdd);
    QMetaObject::invokeMethod(entry.get(), "ClearAllData");
    shell::RunModal(entry.get());
}

void TOrder_QrystockForm::actbuyordermodifyExecute(const QString& windowClass) {
    if (!Current()) return;
    std::unique_ptr<QWidget> entry(shell::ModuleRegistry::Create(windowClass));
    if (!entry) return;
    entry->setProperty("opertype", FlagOf(*qrybuyorder, "Audited") ? OTLook : OTmodi);
    QMetaObject::invokeMethod(entry.get(), "ClearAllData");
    entry->setProperty("lastguid", TextOf(*qrybuyorder, "InStockGUID"));
    QMetaObject::invokeMethod(entry.get(), "LoadStored", Qt::QueuedConnection);
    shell::RunModal(entry.get());
    auto* form = qobject_cast<TOrderEntryForm*>(entry.get());
    if (form && form->modalResult == QDialog::Accepted) BtnFindClick();
}

void TOrder_QrystockForm::actbuyorderImportExecute(const QString& windowClass) {
    std::unique_ptr<QWidget> paste(shell::ModuleRegistry::Create(windowClass));
    if (paste) shell::RunModal(paste.get());
}

bool TOrder_QrystockForm::DeleteCurrent() {
    const posting::OrderRef order{posting::OrderKind::InStock, TextOf(*qrybuyorder, "InStockGUID"),
                                  TextOf(*qrybuyorder, "OrderCode"), FlagOf(*qrybuyorder, "Audited")};
    return posting::DeleteOrder(*this, order, TextOf(*qrybuyorder, "CompanyCode"), QStringLiteral("删除入库单"));
}

void TOrder_QrystockForm::actbuyorderdeleteExecute() {
    if (!HasRows()) return;
    const bool single = gridmaster->View()->selectionModel()->selectedRows().size() == 1;
    const auto refused = [this] {
        shell::ShowMessage(this, QStringLiteral("已审核的单据只能由管理员删除"), QStringLiteral("警告"),
                           shell::MsgIcon::Warning);
    };
    if (single) {
        posting::CurrentRowOf(*gridmaster, *qrybuyorder);
        if (FlagOf(*qrybuyorder, "Audited") && CurrentUserType != 1) return refused();
        if (!shell::ShowMessage(
                this, QStringLiteral("您确定要删除入库单") + TextOf(*qrybuyorder, "OrderCode") + QStringLiteral("吗？"),
                QStringLiteral("请问"), shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
            return;
        if (!DeleteCurrent()) return;
        BtnFindClick();
        shell::ShowMessage(this, QStringLiteral("删除完成"), QStringLiteral("提示"), shell::MsgIcon::Information);
        return;
    }
    if (!shell::ShowMessage(this, QStringLiteral("您确定要删除选中的入库单吗？"), QStringLiteral("请问"),
                            shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
        return;
    QStringList guids;
    for (int row : gridmaster->SelectedRows()) {
        qrybuyorder->SetRecNo(row + 1);
        guids << TextOf(*qrybuyorder, "InStockGUID");
    }
    for (const QString& guid : guids) {
        if (!qrybuyorder->Locate("InStockGUID", {rd::Variant(guid.toStdString())})) continue;
        if (FlagOf(*qrybuyorder, "Audited") && CurrentUserType != 1) return refused();
        if (!DeleteCurrent()) return;
    }
    BtnFindClick();
    shell::ShowMessage(this, QStringLiteral("删除完成"), QStringLiteral("提示"), shell::MsgIcon::Information);
}

void TOrder_QrystockForm::actBuyorderOutputExecute() {
    if (!HasRows()) return;
    const QString chosen =
        askExportFile ? askExportFile()
                      : QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("CSV文件|*.csv"));
    if (chosen.isEmpty()) return;
    TClientDataSet rows;
    try {
        QuerySql(purchase::BuyExportSql(Search()), &rows);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    if (rows.RecordCount() == 0) {
        shell::ShowMessage(this, QStringLiteral("没有满足条件的入库单"), QStringLiteral("导出提示"),
                           shell::MsgIcon::Warning);
        return;
    }
    QList<int> blank;
    if (!corva::HasDataRight(QStringLiteral("CompanyCode"))) blank << purchase::BuyExportCodeColumns();
    if (!corva::HasDataRight(QStringLiteral("PCostPrice"))) blank << purchase::BuyExportCostColumns();
    const posting::CsvExport csv = posting::ExportRows(rows, {}, blank);
    QString error;
    if (!posting::WriteCsvFile(posting::CsvFileName(chosen), csv, false, &error)) {
        shell::ShowMessage(this, error, QStringLiteral("错误"), shell::MsgIcon::Error);
        return;
    }
    posting::LogQuietly(*this, QStringLiteral("导出入库单"), QString(), csv.lines.join(QStringLiteral("\r\n")), 0);
    shell::ShowMessage(this, QStringLiteral("导出完毕"), QStringLiteral("提示"), shell::MsgIcon::Information);
}

static shell::CatalogRegistration catalog(QStringLiteral("TOrder_QrystockForm"), &TOrder_QrystockForm::Describe);
static shell::ModuleRegistration registration(QStringLiteral("TOrder_QrystockForm"),
                                              [](QWidget* owner) { return new TOrder_QrystockForm(owner); });
