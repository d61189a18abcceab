/*
 * Runs the list window of one kind of order, with the differences between kinds read from kind_:
 * pools, layouts, statements, questions and the order of messages. orders_ holds the orders found
 * and feeds one grid at a time, either gridmaster with the current order's lines in its detail
 * panel or GridDispAll with one row per line. BtnFindClick is the hub that switches the grids and
 * reads the list again, and changing actions return to it. Actions first bring orders_ to the
 * grid's current row and then read their fields from it. AddGrids must run before
 * AddAmountChangeMenu, which needs the lines grid.
 */
#include "CorvaClient/trade/posting/order_list_form.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/baseform/column_rights.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/query/entry_opener.h"
#include "CorvaClient/trade/posting/document_actions.h"
#include "CorvaClient/trade/posting/list_parts.h"
#include "CorvaClient/trade/posting/order_lines.h"
#include "CorvaClient/trade/posting/trade_grid.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/grid/csv_file.h"
#include "remotedata/dataset/client_data_set.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using models::FlagOf;
using models::TextOf;

TOrderListForm::TOrderListForm(const posting::OrderListKind& kind, QWidget* parent)
    : TQueryForm(QLatin1String(kind.name), QString::fromUtf8(kind.caption), parent), kind_(kind) {
    orders_ = GetAnQuery(QLatin1String(kind.ordersPool));
    linesData_ = GetAnQuery(QLatin1String(kind.linesPool));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(2, 2, 2, 2);
}

TOrderListForm::~TOrderListForm() {
    // The grids let go of the datasets before these are closed, so none of them is still attached
    // when its rows disappear. GridDispAll is null for a kind without a detailed layout.
    for (TListGrid* grid : {gridmaster, lines_, GridDispAll})
        if (grid) grid->SetDataSet(nullptr);
    for (TClientDataSet* ds : {orders_, linesData_})
        if (ds) ds->Close();
}

void TOrderListForm::AddRow(QWidget* row) {
    column_->addWidget(row);
}

InputSpec TOrderListForm::OrderCodeInput() {
    return controls::Edit("edtordercode", "单据号：").Into(&edtordercode);
}

InputSpec TOrderListForm::ProductInput() {
    return controls::Edit("edtProductor", "按产品：").Into(&edtProductor);
}

InputSpec TOrderListForm::ProductKeyInput() {
    // The index of the choice is used directly as posting::ProductKey, so these entries must keep
    // the order of that enum: index 2, "封装", is kByPackage.
    return controls::Choice("ProductType", {"型号", "品牌", "封装", "年份", "编码"}).Into(&ProductType);
}

InputSpec TOrderListForm::FromDateInput() {
    return controls::Date("datetime1", "建立日期：").Into(&datetime1);
}

InputSpec TOrderListForm::ToDateInput() {
    return controls::Date("datetime2", "至").Into(&datetime2);
}

InputSpec TOrderListForm::FindButton() {
    return controls::Button("BtnFind", "查询").Into(&BtnFind);
}

InputSpec TOrderListForm::DetailedCheck() {
    return controls::Check("chkDispDetail", "显示详细").Into(&chkDispDetail);
}

// Fills only what the lists have in common. ownOnly keeps its default of false, so limiting a user
// to his own orders is left to the caller.
void TOrderListForm::FillSearch(posting::OrderSearch& s) const {
    s.fields = gridmaster->FieldsShownFirst();
    s.orderCode = edtordercode->text();
    s.product = edtProductor->text();
    s.productKey = ProductType->currentIndex();
    s.date1 = datetime1->date();
    s.date2 = datetime2->date();
    s.detailed = chkDispDetail && chkDispDetail->isChecked();
    s.userId = CurrentUserId;
}

QToolBar* TOrderListForm::AddToolBarRow(const QStringList& actions) {
    QToolBar* bar = AddToolBar(actions);
    bar->setObjectName(QStringLiteral("pnlbuttons"));
    AddRow(bar);
    return bar;
}

void TOrderListForm::AddAmountChangeMenu() {
    pmchange = NewNamed<QMenu>("pmchange", this);
    pmchange->addAction(Action(QStringLiteral("actchange")));
    // Left empty, the function means that the menu is offered on every line. Otherwise it is asked
    // at each click, because the current order and its audit state change while the window is
    // open.
    std::function<bool()> offered;
    if (kind_.changesAuditedOnly)
        offered = [this] { return HasRows() && posting::CurrentRowOf(*gridmaster, *orders_) && FlagOf(*orders_, "Audited"); };
    DropMenuFromModelCells(pmchange, offered);
}

void TOrderListForm::AddFilterBar(const QList<InputSpec>& inputs) {
    auto* bar = NewNamed<QWidget>("pnlfilter", this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    TInputLayout layout(bar, grid);
    layout.Add(inputs);
    layout.OnEnter([this] { BtnFindClick(); });
    // BtnFind is used without a test, so the inputs must contain FindButton(); DetailedCheck() may
    // be left out.
    if (kind_.findNeedsRight) BtnFind->setProperty(kRightTagProperty, 1);
    connect(BtnFind, &QPushButton::clicked, this, &TOrderListForm::BtnFindClick);
    if (chkDispDetail) connect(chkDispDetail, &QCheckBox::toggled, this, &TOrderListForm::BtnFindClick);
    AddRow(bar);
}

void TOrderListForm::AddGrids(const QList<TListGridColumn>& orders, const QList<TListGridColumn>& lines,
                              const QList<TListGridColumn>& detailed) {
    gridmaster = AddGrid("gridmaster", orders, orders_, QLatin1String(kind_.ordersLayout));
    QList<TListGrid*> orderGrids{gridmaster};
    if (kind_.detailedLayout) {
        // One row a line: an order's amounts add up once for the order.
        QList<TListGridColumn> perLine = detailed;
        // A column that the order grid also has repeats the order's value on each of its lines.
        // Summed once per guid, an order of 100 with three lines adds 100 to the footer and not
        // 300.
        for (TListGridColumn& c : perLine)
            if (std::any_of(orders.begin(), orders.end(), [&c](const TListGridColumn& o) { return o.field == c.field; }))
                c.sumOncePer = QLatin1String(kind_.guidField);
        // It starts without a dataset, since orders_ belongs to gridmaster until a search with the
        // detailed check on moves it over.
        GridDispAll = AddGrid("GridDispAll", perLine, nullptr, QLatin1String(kind_.detailedLayout));
        GridDispAll->hide();
        orderGrids << GridDispAll;
    }
    for (TListGrid* grid : orderGrids) {
        posting::ShowTradeCells(grid);
        // The partner opens from the button of its code's cell.
        grid->SetColumnButtons(QStringLiteral("CompanyCode"), {QStringLiteral("…")});
        connect(grid, &TListGrid::cellButtonClicked, this, [this](const QString& field) {
            if (field.compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) == 0) ShowPartner();
        });
        connect(grid, &TListGrid::rowDoubleClicked, this, [this] {
            // Going through the action instead of calling its handler means that a disabled action
            // also blocks the double click. A kind without a modify action ignores it.
            QAction* modify = kind_.modifyAction ? Action(QLatin1String(kind_.modifyAction)) : nullptr;
            if (modify && modify->isEnabled()) modify->trigger();
        });
    }
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    lines_ = AddGrid(kind_.linesGrid, lines, linesData_, QLatin1String(kind_.linesLayout), panel);
    posting::ShowTradeCells(lines_);
    panelLayout->addWidget(lines_);
    gridmaster->SetDetailPanel(panel);
    connect(gridmaster, &TListGrid::detailRowChanged, this, &TOrderListForm::gridmasterRowDetailPanelShow);
    column_->addWidget(gridmaster, 1);
    if (GridDispAll) column_->addWidget(GridDispAll, 1);
    column_->addWidget(posting::DetailToggle(this, gridmaster), 0, Qt::AlignLeft);
}

void TOrderListForm::DropMenuFromModelCells(QMenu* menu, std::function<bool()> offered) {
    lines_->SetColumnButtons(QStringLiteral("PModel"), {QStringLiteral("▼")});
    // With the menu as the context object the connection ends when the menu is destroyed, so the
    // handler cannot reach a dead menu.
    connect(lines_, &TListGrid::cellButtonClicked, menu, [this, menu, offered](const QString& field, int row) {
        if (field.compare(QLatin1String("PModel"), Qt::CaseInsensitive) != 0) return;
        // An empty `offered` counts as consent; calling it without this test would throw.
        if (offered && !offered()) return;
        menu->popup(lines_->CellButtonRect(field, row, 0).bottomLeft());
    });
}

void TOrderListForm::BeforeFormShow() {
    posting::PresetFiltersOnce(*this, UsersBox(), datetime1, datetime2);
}

void TOrderListForm::closeEvent(QCloseEvent* event) {
    FormClose();
    Tbaseform::closeEvent(event);
}

// ---- the list ------------------------------------------------------------------------------

TListGrid* TOrderListForm::ShownGrid() const {
    // A window that shows the detailed check needs a kind with a detailedLayout, otherwise this
    // returns null once the box is ticked.
    return chkDispDetail && chkDispDetail->isChecked() ? GridDispAll : gridmaster;
}

bool TOrderListForm::HasRows() const {
    return orders_->Active() && orders_->RecordCount() > 0;
}

bool TOrderListForm::Current() {
    // The order of the two tests matters: the grid's row is looked up only in an open dataset with
    // rows. Success leaves orders_ on that row, which CurrentGuid and the field reads after it
    // depend on.
    return HasRows() && posting::CurrentRowOf(*ShownGrid(), *orders_);
}

QString TOrderListForm::CurrentGuid() const {
    return TextOf(*orders_, kind_.guidField);
}

void TOrderListForm::BtnFindClick() {
    const bool detailed = ShownGrid() != gridmaster;
    // The dataset changes hands while the old rows are still loaded, so the new result goes only
    // to the grid that is visible.
    gridmaster->SetDataSet(detailed ? nullptr : orders_);
    gridmaster->setVisible(!detailed);
    if (GridDispAll) {
        GridDispAll->SetDataSet(detailed ? orders_ : nullptr);
        GridDispAll->setVisible(detailed);
    }
    if (detailed) gridmaster->CloseDetail();
    // The lines belong to an order of the previous result and must not stay beside the new one.
    linesData_->Close();
    orders_->Close();
    try {
        QuerySql(ListSql(), orders_);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        // Both datasets were closed above, so after a failed search HasRows is false and the
        // actions on orders do nothing.
        return;
    }
    ApplyColumnRights();
    // A search that finds exactly one order selects it and opens its lines at once; the detailed
    // grid already shows them.
    if (!detailed && orders_->RecordCount() == 1) {
        gridmaster->View()->setCurrentIndex(gridmaster->Model()->index(0, 0));
        gridmaster->OpenDetail();
    }
}

void TOrderListForm::gridmasterRowDetailPanelShow() {
    // This asks gridmaster and not ShownGrid(), because the detail panel hangs on that grid alone.
    if (!HasRows() || !posting::CurrentRowOf(*gridmaster, *orders_)) return;
    if (!ReadCurrentLines()) return;
    const int lines = linesData_->RecordCount();
    // Three lines give 18 * 3 + 50 = 104. If that is below the kind's linePanelFloor, 120 is used
    // instead, and the height the grid itself needs for its rows wins when it is larger.
    const int height = 18 * lines + 50;
    // Rows, titles and footer follow the font: the panel grows to show every
    // line whole, its cell buttons within reach.
    gridmaster->SetDetailHeight(std::max(height < kind_.linePanelFloor ? 120 : height, lines_->HeightForRows(lines)));
}

bool TOrderListForm::ReadCurrentLines() {
    QStringList fields;
    for (const TListGridColumn& c : lines_->Columns()) fields << c.field;
    // Closed before the query, so that a failure leaves no lines of the order read before, which
    // could otherwise be taken for the current one's.
    linesData_->Close();
    try {
        QuerySql(kind_.linesSql(fields, CurrentGuid()), linesData_);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
    return true;
}

void TOrderListForm::Locate(const QString& guid, bool thenNext) {
    posting::LocateRow(*ShownGrid(), *orders_, kind_.guidField, guid, thenNext);
}

// ---- audits ---------------------------------------------------------------------------------

bool TOrderListForm::AskAudit(const QString& auditedWarning) {
    // Judges the row orders_ stands on, so the caller makes the order current first. An audited
    // one gets the caller's warning and the question is not asked.
    if (FlagOf(*orders_, "Audited")) {
        modules::ShowMessage(this, auditedWarning, QStringLiteral("警告"), modules::MsgIcon::Warning);
        return false;
    }
    return modules::ShowMessage(this, QStringLiteral("确定要审核吗？"), QStringLiteral("请问"),
                                modules::MsgIcon::Question, modules::MsgButtons::OkCancel);
}

std::optional<QList<posting::StockLine>> TOrderListForm::LinesToAudit(const QString& noLines, AuditLines from) {
    const QString code = TextOf(*orders_, "OrderCode");
    // Reading directly follows the row of orders_, whichever grid is shown. The other way goes
    // through the detail panel's handler, which follows gridmaster's row and also fits the panel's
    // height.
    if (from == AuditLines::OfCurrentOrder) {
        if (!ReadCurrentLines()) return std::nullopt;
    } else {
        gridmasterRowDetailPanelShow();
    }
    // Every nullopt comes after a message to the user, and a returned list holds at least one
    // line, so callers need neither report nor check for an empty one.
    if (!linesData_->Active() || linesData_->RecordCount() == 0) {
        modules::ShowMessage(this, code + noLines, QStringLiteral("警告"), modules::MsgIcon::Warning);
        return std::nullopt;
    }
    return posting::StockLinesOf(*linesData_);
}

// ---- orders ---------------------------------------------------------------------------------

void TOrderListForm::ShowPartner() {
    if (Current())
        posting::ShowPartner(this, TextOf(*orders_, "CompanyCode"), kind_.partnerType, kind_.partnerModal);
}

void TOrderListForm::ConfirmOrder() {
    if (!Current()) return;
    // Kept before the search, which replaces the rows of orders_; the guid finds the order again
    // even if its position has changed.
    const QString guid = CurrentGuid();
    const bool refuse = kind_.confirmRefusesAudited && FlagOf(*orders_, "Audited");
    if (!posting::ConfirmDocument(*this, refuse, FlagOf(*orders_, "Confirmed"),
                                  kind_.confirmSql(models::IntOf(*orders_, kind_.idField))))
        return;
    BtnFindClick();
    Locate(guid, true);
}

void TOrderListForm::NewOrder(const QString& windowClass) {
    querykit::OpenEntry(windowClass, OTAdd);
}

void TOrderListForm::ModifyOrder(const QString& windowClass) {
    if (!Current()) return;
    // An audited order opens for viewing only. The list is read again only when the entry window
    // was accepted, so a cancelled one keeps the user's place.
    const TOperType mode = FlagOf(*orders_, "Audited") ? OTLook : OTmodi;
    if (querykit::OpenEntry(windowClass, mode, CurrentGuid()) == QDialog::Accepted) BtnFindClick();
}

void TOrderListForm::ImportOrders(const QString& windowClass) {
    querykit::OpenWindow(windowClass);
}

bool TOrderListForm::DeleteCurrent(const QString& logTitle) {
    // Acts on the row of orders_ as it stands, without a question or a check of the user;
    // DeleteOrders does both beforehand. A refusal has already been reported when this returns
    // false.
    const posting::OrderRef order{kind_.order, CurrentGuid(), TextOf(*orders_, "OrderCode"),
                                  FlagOf(*orders_, "Audited")};
    return posting::DeleteOrder(*this, order, TextOf(*orders_, "CompanyCode"), logTitle);
}

void TOrderListForm::RefuseAuditedDelete(modules::MsgIcon icon) {
    modules::ShowMessage(this, QStringLiteral("已审核的单据只能由管理员删除"), QStringLiteral("警告"), icon);
}

void TOrderListForm::SayDeleted() {
    modules::ShowMessage(this, QStringLiteral("删除完成"), QStringLiteral("提示"), modules::MsgIcon::Information);
}

void TOrderListForm::DeleteOrders() {
    if (!HasRows()) return;
    TListGrid* grid = kind_.deleteCountsShownGrid ? ShownGrid() : gridmaster;
    // A kind that cannot delete several treats any selection as its current row. With no row
    // selected, a kind that can goes on to the question for several.
    const bool single = !kind_.deletesSeveral || grid->View()->selectionModel()->selectedRows().size() == 1;
    const QString logTitle = QStringLiteral("删除") + QString::fromUtf8(kind_.document);
    const bool admin = CurrentUserType == 1;
    if (single) {
        if (!posting::CurrentRowOf(*grid, *orders_)) return;
        // Only a user of type 1 gets past this with an audited order; its delete then also takes
        // stock and money back.
        if (FlagOf(*orders_, "Audited") && !admin) return RefuseAuditedDelete(kind_.singleRefusalIcon);
        const QString question = QStringLiteral("您确定要删除") + QString::fromUtf8(kind_.document) +
                                 TextOf(*orders_, "OrderCode") + QStringLiteral("吗？");
        if (!modules::ShowMessage(this, question, QStringLiteral("请问"), modules::MsgIcon::Question,
                                  modules::MsgButtons::OkCancel))
            return;
        // An empty title leaves the log row out of the batch. In the branch for several orders the
        // title is passed regardless of logsSingleDelete.
        if (!DeleteCurrent(kind_.logsSingleDelete ? logTitle : QString())) return;
        if (kind_.doneBeforeRefresh) SayDeleted();
        BtnFindClick();
        if (!kind_.doneBeforeRefresh) SayDeleted();
        return;
    }
    if (!modules::ShowMessage(this, kind_.severalQuestion, QStringLiteral("请问"), modules::MsgIcon::Question,
                              modules::MsgButtons::OkCancel))
        return;
    // The marked orders are read before any is deleted: a refusal half way
    // leaves those deleted before it deleted.
    QStringList guids;
    for (int row : grid->SelectedRows()) {
        // Grid rows count from 0 and records from 1, so grid row 0 is record 1.
        orders_->SetRecNo(row + 1);
        guids << CurrentGuid();
    }
    for (const QString& guid : guids) {
        // The loop above left orders_ on the last marked order, so each one is looked up by guid
        // before its flag, code and supplier are read.
        if (!orders_->Locate(kind_.guidField, {rd::Variant(guid.toStdString())})) continue;
        if (FlagOf(*orders_, "Audited") && !admin) return RefuseAuditedDelete(kind_.severalRefusalIcon);
        if (!DeleteCurrent(logTitle)) return;
    }
    BtnFindClick();
    if (kind_.doneAfterSeveral) SayDeleted();
}

void TOrderListForm::ExportOrders() {
    // A kind without an export log title has no export at all.
    if (!HasRows() || !kind_.exportLog) return;
    // When askExportFile is set it supplies the name in place of the file dialog; an empty name
    // from either one cancels.
    const QString chosen = askExportFile ? askExportFile() : grid::AskCsvFileName(this);
    if (chosen.isEmpty()) return;
    // The export reads into a dataset of its own, so the list on screen keeps its rows and its
    // current order.
    TClientDataSet rows;
    try {
        QuerySql(ExportSql(), &rows);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    if (rows.RecordCount() == 0 && kind_.emptyExport) {
        modules::ShowMessage(this, QString::fromUtf8(kind_.emptyExport), QStringLiteral("导出提示"),
                             modules::MsgIcon::Warning);
        return;
    }
    QList<int> blank;
    // Columns the user has no right to see are handed over for blanking before the rows become
    // text. The log below is written from the same lines, so it shows no more than the file does.
    if (!baseform::HasDataRight(QStringLiteral("CompanyCode"))) blank << kind_.exportCodeColumns;
    if (!baseform::HasDataRight(QStringLiteral("PCostPrice"))) blank << kind_.exportCostColumns;
    const posting::CsvExport csv = posting::ExportRows(rows, kind_.exportTitles, blank);
    QString error;
    // A kind without titles gets a file of data lines alone; the log text leaves the header out in
    // both cases.
    const QStringList written = kind_.exportTitles.isEmpty() ? csv.lines : QStringList{csv.header} + csv.lines;
    if (!grid::WriteCsvLines(grid::CsvFileName(chosen), written, &error)) {
        modules::ReportFailure(this, error);
        return;
    }
    const auto done = [this] {
        modules::ShowMessage(this, QStringLiteral("导出完毕"), QStringLiteral("提示"), modules::MsgIcon::Information);
    };
    // The kind decides whether the user sees the message before or after the log is written;
    // either way it appears once, and only after the file was written.
    if (kind_.exportSaysDoneBeforeLog) done();
    records::LogQuietly(*this, QString::fromUtf8(kind_.exportLog), QString(), csv.lines.join(QStringLiteral("\r\n")),
                        0);
    if (!kind_.exportSaysDoneBeforeLog) done();
}
