/*
 * Searches the stock and starts the work on the rows found. The search bar is read into a
 * StockSearch, from which the statement for qrystock is built; GridStock shows that data set, and
 * a short timer loads the sales and quotes of the current row into two detail grids. The actions
 * read their rows from qrystock, send their changes as guarded batches, write a log entry after
 * success and, where the grid would be out of date, run the search again. Row numbers therefore
 * hold only until the next search.
 */
#include "CorvaClient/trade/stock/stock_qry_form.h"

#include "CorvaClient/foundation/records/operation_log.h"
#include "CorvaClient/foundation/records/shared_lists.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/baseform/stock_cache.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/query/entry_opener.h"
#include "CorvaClient/foundation/query/sale_detail_columns.h"
#include "CorvaClient/trade/stock/batch_replace_form.h"
#include "CorvaClient/trade/stock/clean_merge_form.h"
#include "CorvaClient/trade/stock/liuadd_form.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "CorvaClient/trade/stock/stock_edit_form.h"
#include "CorvaClient/trade/stock/stock_merge_form.h"
#include "CorvaClient/trade/stock/stock_split_form.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "remotedata/dataset/client_data_set.h"
#include "remotedata/text/value_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <chrono>

using namespace stock;

namespace {

// The tick of the last stock cache refill; 0 until the first one.
std::int64_t lastCacheRefill = 0;
// In milliseconds: 1,200,000 / 1000 / 60 = 20 minutes between two refills.
constexpr std::int64_t kCacheRefillMs = 1200000;

// A column of a field that needs a data right shows only to its holders.
void TagRight(TListGridColumn& column) {
    // Tag 1 marks the column as bound to a right, 0 leaves it open. The comparison ignores case
    // because field names are spelled in different ways.
    column.tag = RightColumns().contains(column.field, Qt::CaseInsensitive) ? 1 : 0;
}

TListGridColumn Column(const char* field, const char* title) {
    TListGridColumn column{QLatin1String(field), QString::fromUtf8(title)};
    TagRight(column);
    return column;
}

// Builds the columns in list order. They all go through Column, so none can miss its right tag.
QList<TListGridColumn> Columns(const std::initializer_list<std::pair<const char*, const char*>>& fields) {
    QList<TListGridColumn> columns;
    for (const auto& [field, title] : fields) columns << Column(field, title);
    return columns;
}

QList<TListGridColumn> StockColumns() {
    QList<TListGridColumn> columns = Columns({
        {"PModel", "型号"},
        {"PQuantity", "数量"},
        {"Punit", "单位"},
        {"Weight", "重量"},
        {"PProductor", "品牌"},
        {"PPackage", "封装"},
        {"PProductDate", "年份"},
        {"Packaging", "包装"},
        {"PCostPrice", "成本价"},
        {"PPrice", "定价"},
        {"TotalMoney", "金额"},
        {"StoreLocation", "位置"},
        {"Marking", "Mark"},
        {"PMemo", "备注"},
        {"CompanyCode", "供应商编码"},
        {"phone", "联系电话"},
        {"WarnQuantity", "预警数量"},
        {"ReplaceModel", "替换型号"},
        {"Description", "描述一"},
        {"Description2", "描述二"},
        {"Description3", "描述三"},
        {"UpdateTime", "更新日期"},
        {"DingBuyQuantity", "采购在途"},
        {"DingSellQuantity", "销售在途"},
    });
    // Formats, totals and colours are set by field name after the list is built, so columns can be
    // moved in the list without touching this part.
    for (TListGridColumn& c : columns) {
        if (c.field == QLatin1String("PQuantity")) {
            c.format = QStringLiteral("###,###");
            c.footer = FooterKind::Sum;
            c.footerPrefix = QStringLiteral("库存数:");
        } else if (c.field == QLatin1String("TotalMoney")) {
            // The amount is cost times quantity: it goes with the cost.
            c.format = QStringLiteral("###,###");
            c.footer = FooterKind::Sum;
            // TagRight goes by the field's own name, so the tie to the cost right is set by hand
            // here. Without it the amount, divided by the quantity, would give away a cost the
            // user may not see.
            c.tag = 1;
            c.right = QStringLiteral("PCostPrice");
            c.follows = QStringLiteral("PCostPrice");
        } else if (c.field == QLatin1String("PProductor")) {
            // The count sits under the brand column because the quantity column's footer is taken
            // by the sum.
            c.footer = FooterKind::Count;
            c.footerPrefix = QStringLiteral("记录条数:");
        } else if (c.field == QLatin1String("UpdateTime")) {
            c.format = QStringLiteral("yyyy-mm-dd");
        } else if (c.field == QLatin1String("CompanyCode")) {
            c.color = Qt::blue;
        } else if (c.field == QLatin1String("DingBuyQuantity")) {
            c.color = ColorFromValue(16746751);
            c.largeFont = true;
        } else if (c.field == QLatin1String("DingSellQuantity")) {
            c.color = ColorFromValue(33023);
            c.largeFont = true;
        }
    }
    return columns;
}

// The columns come from the query kit without tags set here, so each is tagged before it is used;
// both Describe and BuildGrids take them through this function.
QList<TListGridColumn> SaleDetailColumns() {
    QList<TListGridColumn> columns = querykit::SaleDetailColumns();
    for (TListGridColumn& c : columns) TagRight(c);
    return columns;
}

QList<TListGridColumn> QuoteDetailColumns() {
    return Columns({{"PModel", "询报价|型号"},
                    {"PProductor", "品牌"},
                    {"PPackage", "封装"},
                    {"PProductDate", "年份"},
                    {"PQuantity", "数量"},
                    {"ExpectPrice", "期望价"},
                    {"QuotePrice", "报价"},
                    {"CompanyCode", "询价编码"},
                    {"Linkman", "询价人"},
                    {"Phone", "联系电话"},
                    {"baocmpcode", "报价编码"},
                    {"baolinkman", "报价人"},
                    {"Remark", "备注"},
                    {"addTime", "报价日期"},
                    {"AddUserName", "操作员"}});
}

}  // namespace

// ---- key box ---------------------------------------------------------------------------

TKeyMemo::TKeyMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("KeyMemo"));
    connect(this, &QPlainTextEdit::textChanged, this, &TKeyMemo::KeepSixLines);
}

// Keeps the last six lines: typing or pasting a seventh drops the first. It runs on each text
// change, so pasted text and history entries fall under the same limit.
void TKeyMemo::KeepSixLines() {
    QStringList lines = toPlainText().split(QLatin1Char('\n'));
    if (lines.size() <= 6) return;
    while (lines.size() > 6) lines.removeFirst();
    // setPlainText would raise textChanged and call this method again from within itself.
    QSignalBlocker block(this);
    setPlainText(lines.join(QLatin1Char('\n')));
    // setPlainText puts the cursor at the start; without this the user's next letter would land in
    // the first line.
    moveCursor(QTextCursor::End);
}

// Plain Enter starts the search and Ctrl+Enter breaks the line, the reverse of what a text box
// does. A plain Enter is swallowed even when onEnter is not set, so it does not put a line break
// into the text.
void TKeyMemo::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (enter) {
        if (onEnter) onEnter();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Drops repeats without regard to case and keeps the first spelling: LM358, lm358, NE555 gives
// LM358, NE555. Without a history function the list is empty.
QStringList TKeyMemo::HistoryItems() const {
    QStringList items;
    for (const QString& keyword : history ? history() : QStringList())
        if (!items.contains(keyword, Qt::CaseInsensitive)) items << keyword;
    return items;
}

// Puts the keyword on a line of its own: A plus B becomes two lines, while an empty box or one
// ending in a line break gets no extra break. The change raises textChanged, so KeepSixLines trims
// the result.
void TKeyMemo::AddHistoryItem(const QString& keyword) {
    QString text = toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    setPlainText(text + keyword);
}

// Replaces the usual edit menu with the search history. With no history nothing pops up.
void TKeyMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (const QString& keyword : HistoryItems())
        menu.addAction(keyword, this, [this, keyword] { AddHistoryItem(keyword); });
    if (!menu.isEmpty()) menu.exec(event->globalPos());
}

// ---- window -----------------------------------------------------------------------------

const querykit::ActionTable<TStockQryForm>& TStockQryForm::Actions() {
    using F = TStockQryForm;
    // An entry either runs a method of this window (run) or names a window class for OpenDocument
    // (open). The names are used again in the toolbar list and in the Action() look-ups, so a
    // renamed entry must be changed there too.
    static const querykit::ActionTable<F> table = {
        {.name = "actStockQry", .caption = "库存查询", .tag = 1, .run = &F::actStockQryExecute},
        {.name = "actModiStock", .caption = "修改库存", .tag = 1, .run = &F::actModiStockExecute},
        {.name = "ActDeleteStock", .caption = "删除库存", .tag = 1, .run = &F::ActDeleteStockExecute},
        {.name = "ActStockWarn", .caption = "库存预警", .tag = 1, .run = &F::ActStockWarnExecute},
        {.name = "actMergeStock", .caption = "合并库存", .tag = 1, .run = &F::actMergeStockExecute},
        {.name = "actSplitStock", .caption = "拆分库存", .tag = 1, .run = &F::actSplitStockExecute},
        {.name = "actUnicStock",
         .caption = "整理库存",
         .tag = 1,
         .run = &F::actUnicStockExecute,
         .hint = "合并所有相同的库存"},
        {.name = "ActReplace", .caption = "替换", .tag = 1, .run = &F::ActReplaceExecute},
        {.name = "actliudong", .caption = "库存流动", .tag = 1, .run = &F::actliudongExecute},
        {.name = "actquoteCustom",
         .caption = "记录客户询价",
         .tag = 1,
         .windowClass = "TQuotePriceInputFrm",
         .open = &F::OpenDocument},
        {.name = "actquotemyself",
         .caption = "记录我的询价",
         .tag = 1,
         .windowClass = "TquotemypriceFrm",
         .open = &F::OpenDocument},
        {.name = "actAddsellorder",
         .caption = "生成销售单",
         .tag = 1,
         .windowClass = "TOrder_AddSellForm",
         .open = &F::OpenDocument},
        {.name = "ActAddJiagongorder",
         .caption = "生成加工单",
         .tag = 1,
         .windowClass = "TOrder_AddJiagongForm",
         .open = &F::OpenDocument},
        // Governed by the main window's in-stock order action instead.
        {.name = "actaddInstockOrder",
         .caption = "补货入库",
         .tag = 0,
         .windowClass = "TOrder_addStockForm",
         .open = &F::OpenDocument},
        {.name = "actqryOutputStock", .caption = "导出库存", .tag = 1, .run = &F::actqryOutputStockExecute},
    };
    return table;
}

// Describes the actions and grids without building a window. The grid names and column functions
// must be the same as those in BuildGrids, or the description would not fit the window.
modules::WindowDescription TStockQryForm::Describe() {
    return {QStringLiteral("StockQryForm"),
            QStringLiteral("库存查询"),
            querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("GridStock", StockColumns()), querykit::DescribeGrid("saledetail", SaleDetailColumns()),
             querykit::DescribeGrid("quotedetail", QuoteDetailColumns())}};
}

TStockQryForm::TStockQryForm(QWidget* parent)
    : TQueryForm(QStringLiteral("StockQryForm"), QStringLiteral("库存查询"), parent) {
    // The queries are fetched before BuildGrids, which hands them to the grids.
    qrystock = GetAnQuery(QStringLiteral("qrystock"));
    qrydetailsell = GetAnQuery(QStringLiteral("qrydetailsell"));
    qrydetailquote = GetAnQuery(QStringLiteral("qrydetailquote"));
    // The layout must exist before BuildSearchBar and BuildGrids, as both fetch it with layout()
    // and cast it to QVBoxLayout.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildSearchBar();
    // The actions are added before the toolbar, whose list refers to them by name; a | stands
    // between groups.
    AddActions(Actions());
    layout->addWidget(AddToolBar({"actModiStock", "ActDeleteStock", "ActStockWarn", "actMergeStock", "actSplitStock",
                                  "actUnicStock", "ActReplace", "actliudong", "|", "actquoteCustom", "actquotemyself",
                                  "actAddsellorder", "ActAddJiagongorder", "actaddInstockOrder", "|",
                                  "actqryOutputStock"}));
    BuildGrids();
    tmrshowdetail = NewNamed<QTimer>("tmrshowdetail", this);
    // One shot of 50 ms after a row change. DetailRowChanged does not restart a running timer, so
    // holding an arrow key leads to one load per interval at most and not one per row.
    tmrshowdetail->setSingleShot(true);
    tmrshowdetail->setInterval(50);
    connect(tmrshowdetail, &QTimer::timeout, this, &TStockQryForm::LoadDetail);
}

TStockQryForm::~TStockQryForm() {
    // The grids let go of their data sets before these are closed, so that no grid is still
    // attached to a data set being closed while the window is taken down.
    for (TListGrid* grid : {GridStock, saledetail, quotedetail}) grid->SetDataSet(nullptr);
    for (TClientDataSet* ds : {qrystock, qrydetailsell, qrydetailquote})
        if (ds) ds->Close();
}

// Builds the key box and the search inputs and puts them at the top of the window. Into() ties
// each input to the member that Search() reads later.
void TStockQryForm::BuildSearchBar() {
    auto* bar = new QWidget(this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* keyBox = new QGroupBox(QStringLiteral("库存型号(Ctrl+Enter换行)"), bar);
    auto* keyLayout = new QVBoxLayout(keyBox);
    KeyMemo = new TKeyMemo(keyBox);
    KeyMemo->setFixedHeight(70);
    // The lambda uses qryfind, which is created further down. That works because it runs only on a
    // key press, after the whole bar exists.
    KeyMemo->onEnter = [this] {
        if (qryfind->isEnabled()) actStockQryExecute();
    };
    KeyMemo->history = [this] { return Getqryhistory(); };
    keyLayout->addWidget(KeyMemo);
    grid->addWidget(keyBox, 0, 0, 3, 1);

    // Search() passes on the position chosen in these lists, not the text, so their order is part
    // of the query's meaning: 0 is 位置, 3 is 品牌. Reordering them changes what is searched.
    const QStringList places = {"位置", "包装", "供应商编码", "品牌", "年份", "体积", "Mark"};
    auto* searchGrid = new QGridLayout;
    grid->addLayout(searchGrid, 0, 1, 3, 1);
    TInputLayout inputs(bar, searchGrid);
    inputs.Add({
        controls::Radio("Keyradio", "关键字").Into(&Keyradio),
        controls::Radio("RealRadio", "精确匹配").Into(&RealRadio),
        controls::Radio("anyradio", "任意匹配", true).Into(&anyradio),
        controls::Check("EmptyBox", "零库存不显示").Into(&EmptyBox),
        controls::Check("chkdate", "更新日期").Into(&chkdate),
        controls::Date("date1").Into(&date1),
        controls::Date("Date2").Into(&Date2),
        controls::Break(),
        controls::Choice("cbbbrand", {"品牌", "年份", "体积"}).Into(&cbbbrand),
        controls::Edit("EdtBrand").Into(&EdtBrand),
        controls::Choice("cbblocation", places).Into(&cbblocation),
        controls::Edit("edtlocation").Into(&edtlocation),
        controls::Choice("cbbpackage", places, 5).Into(&cbbpackage),
        controls::Edit("edtpackage").Into(&edtpackage),
        controls::Button("qryfind", "查询").Into(&qryfind),
        controls::Break(),
        controls::Choice("cbbprice", {"进价", "定价", "数量"}).Into(&cbbprice),
        controls::Number("price1").Into(&price1),
        controls::Number("price2").Into(&price2),
        controls::Check("chkmystock", "我的库存", true).Into(&chkmystock),
        controls::Check("chkicnet", "ICNET").Into(&chkicnet),
        controls::Check("chkhqew", "HQEW").Into(&chkhqew),
        controls::Check("chkdzsc", "DZSC").Into(&chkdzsc),
        controls::Check("chktaobao", "淘宝").Into(&chktaobao),
    });
    // Enter in the inputs starts the same search as the button; the key box handles its own Enter
    // through onEnter.
    inputs.OnEnter([this] { actStockQryExecute(); });
    connect(qryfind, &QPushButton::clicked, this, &TStockQryForm::actStockQryExecute);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

// Builds the stock grid, its detail panel with the two history grids, and the line below with the
// detail button and the quantity sum. The signals joined here drive the rest: a changed row leads
// to LoadDetail, a click or a new result to UpdateSelectionSum.
void TStockQryForm::BuildGrids() {
    GridStock = AddGrid("GridStock", StockColumns(), qrystock, QStringLiteral("Stockqry"));
    GridStock->SetAlternateColor(ColorFromValue(16772552));
    // The colour is worked out from the row's values whenever the grid asks, so nothing has to be
    // kept in step with the data.
    GridStock->SetRowBackground([this](int row) { return WarningColor(row); });
    // The supplier opens from the button in its code's cell.
    GridStock->SetColumnButtons(QStringLiteral("CompanyCode"), {QStringLiteral("…")});
    connect(GridStock, &TListGrid::cellButtonClicked, this, [this](const QString& field) {
        if (field.compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) == 0) ShowSupplier();
    });
    // A double click obeys the action's state, so a user whose edit action is off cannot reach the
    // dialog this way.
    connect(GridStock, &TListGrid::rowDoubleClicked, this, [this] {
        if (Action(QStringLiteral("actModiStock"))->isEnabled()) actModiStockExecute();
    });
    connect(GridStock, &TListGrid::clicked, this, &TStockQryForm::UpdateSelectionSum);
    // New rows come unmarked: the sum of the rows marked before goes with them.
    connect(GridStock->Model(), &QAbstractItemModel::modelReset, this, &TStockQryForm::UpdateSelectionSum);
    connect(GridStock, &TListGrid::detailRowChanged, this, &TStockQryForm::DetailRowChanged);

    auto* panel = new QWidget;
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    saledetail = AddGrid("saledetail", SaleDetailColumns(), qrydetailsell, QStringLiteral("saledetail"), panel);
    quotedetail = AddGrid("quotedetail", QuoteDetailColumns(), qrydetailquote, QStringLiteral("quotedetail"), panel);
    panelLayout->addWidget(saledetail);
    panelLayout->addWidget(quotedetail);
    GridStock->SetDetailPanel(panel);

    // The button and the panel follow each other: toggling it opens or closes the panel, and a
    // panel opened in another way presses the button.
    auto* detailToggle = NewNamed<QPushButton>("btndetail", QStringLiteral("明细"), this);
    detailToggle->setCheckable(true);
    connect(detailToggle, &QPushButton::toggled, this,
            [this](bool on) { on ? GridStock->OpenDetail() : GridStock->CloseDetail(); });
    connect(GridStock, &TListGrid::detailOpened, detailToggle, [detailToggle] {
        // Without the blocker, setting the button would raise toggled and call OpenDetail again
        // while the panel is just opening.
        QSignalBlocker block(detailToggle);
        detailToggle->setChecked(true);
    });
    lblsum = NewNamed<QLabel>("lblsum", this);
    lblsum->setStyleSheet(QStringLiteral("color: red"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(detailToggle);
    bottom->addWidget(lblsum, 1);
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->addWidget(GridStock, 1);
    main->addLayout(bottom);
}

// Starts with the last 30 days: shown on 31 March, the range runs from 1 March to 31 March. The
// dates count only when chkdate is ticked.
void TStockQryForm::BeforeFormShow() {
    date1->setDate(QDate::currentDate().addDays(-30));
    Date2->setDate(QDate::currentDate());
    KeyMemo->setFocus();
    // Replenishing follows the main window's in-stock order action.
    if (MainServices())
        if (QAction* buy = MainServices()->Action(QStringLiteral("actbuyorder")))
            Action(QStringLiteral("actaddInstockOrder"))->setEnabled(buy->isEnabled());
}

// Active() is asked first, so the count of a closed query is not read. The actions use this as
// their guard before they touch the current row.
bool TStockQryForm::HasRows() const {
    return qrystock->Active() && qrystock->RecordCount() > 0;
}

// ---- the query --------------------------------------------------------------------------------

StockSearch TStockQryForm::Search() const {
    StockSearch s;
    // The columns as the grid shows them now, hidden ones included: they
    // stay in the rows so that the export and the actions find them.
    s.fields.clear();
    for (const TListGridColumn& c : GridStock->Columns()) s.fields << c.field;
    // Before the first result the fields go in the grid's own order. Afterwards the visible ones
    // come first in the order shown, then the rest: with fields A, B, C, D and C, A shown, the
    // select lists C, A, B, D.
    if (qrystock->Active() && qrystock->FieldCount() > 1) {
        const QStringList shown = GridStock->VisibleFields();
        QStringList ordered;
        // Takes only fields that are columns of this grid and takes each once, whatever its case,
        // so that no column is selected twice.
        for (const QString& f : shown)
            if (s.fields.contains(f, Qt::CaseInsensitive) && !ordered.contains(f, Qt::CaseInsensitive)) ordered << f;
        for (const QString& f : std::as_const(s.fields))
            if (!ordered.contains(f, Qt::CaseInsensitive)) ordered << f;
        s.fields = ordered;
    }
    s.keyLines = KeyMemo->toPlainText().split(QLatin1Char('\n'));
    // The three radio buttons give prefix, exact or contained matching; with neither of the first
    // two set it is the last.
    s.match = Keyradio->isChecked() ? KeyMatch::Prefix : RealRadio->isChecked() ? KeyMatch::Exact : KeyMatch::Contains;
    s.hideEmpty = EmptyBox->isChecked();
    s.byDate = chkdate->isChecked();
    s.date1 = date1->date();
    s.date2 = Date2->date();
    s.brand = {cbbbrand->currentIndex(), EdtBrand->text()};
    s.location = {cbblocation->currentIndex(), edtlocation->text()};
    s.package = {cbbpackage->currentIndex(), edtpackage->text()};
    s.priceChoice = cbbprice->currentIndex();
    // The bounds go on as text, so an empty box can still be told from a typed 0.
    s.price1 = price1->text();
    s.price2 = price2->text();
    return s;
}

// Sends the first key line to the ticked web sites, then searches the own stock. The other actions
// call this after a change to show the new state, so it must work from the search bar alone,
// without any selected row.
void TStockQryForm::actStockQryExecute() {
    // The sites get one model only, the first line; the further lines count for the own stock.
    const QString first = KeyMemo->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed();
    const QCheckBox* sites[] = {chkicnet, chkhqew, chkdzsc, chktaobao};
    // The number passed is the position in the array plus 1: chkicnet is 1, chktaobao is 4. The
    // order of the array therefore matters.
    for (int i = 0; i < 4; ++i)
        if (sites[i]->isChecked() && MainServices()) MainServices()->Go2Netpmodel(i + 1, first);
    // Without the own stock ticked the method ends here, and the rows of the last search stay in
    // the grid.
    if (!chkmystock->isChecked()) return;
    const StockSearch search = Search();
    QStringList keywords;
    // Called for two results: the condition, which RefillStockCache compares, and the keywords for
    // the search history.
    const QString where = StockWhere(search, &keywords);
    qrystock->Close();
    try {
        QuerySql(StockQuerySql(search), qrystock);
    } catch (const std::exception& e) {
        // The keywords were typed and searched for, found or not.
        RecordSearch(keywords, QString());
        modules::ReportFailure(this, e);
        return;
    }
    QString logLines;
    // With an empty key box logLines stays empty, and RecordSearch then writes no log entry. Two
    // lines A and B become A, B, each ended with CR LF.
    if (!KeyMemo->toPlainText().trimmed().isEmpty())
        for (const QString& line : KeyMemo->toPlainText().split(QLatin1Char('\n')))
            logLines += line + QStringLiteral("\r\n");
    RecordSearch(keywords, logLines);
    // Must come after the query has succeeded, because the cache is filled from the rows now in
    // qrystock.
    RefillStockCache(where);
    // A single hit is most likely the row looked for, so its sales and quotes are opened at once.
    if (qrystock->RecordCount() == 1) GridStock->OpenDetail();
    ApplyColumnRights();
}

// Puts one history statement per keyword and, if there are log lines, one log statement into a
// single batch. With neither, nothing is sent.
void TStockQryForm::RecordSearch(const QStringList& keywords, const QString& logLines) {
    QStringList batch;
    for (const QString& keyword : keywords) batch << records::QueryHistorySql(keyword);
    if (!logLines.isEmpty()) batch << records::OperationLogSql(QStringLiteral("库存查询"), QString(), logLines, 0);
    // The search itself has succeeded; keywords or a log row that cannot
    // be written must not take the rows away from the user.
    if (!batch.isEmpty()) records::GuardedBatch(batch).SendQuietly(*this);
}

// Uses a search over the whole stock to renew the local cache without a query of its own.
void TStockQryForm::RefillStockCache(const QString& where) {
    // Only the unfiltered condition qualifies, since a filtered result would leave the cache with
    // part of the stock. The text is compared exactly, blanks included, so it must stay what
    // StockWhere gives for an empty search.
    if (!CachStock || !StockCacheTable || where != QLatin1String(" where (1=1)")) return;
    // The steady clock is not moved by a change of the computer's time, so the interval cannot
    // shrink or jump.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The first refill goes through at once, because the mark is still 0. After one at 5,000,000,
    // a search at 6,200,000 is still too early and one at 6,200,001 refills.
    if (lastCacheRefill != 0 && now - lastCacheRefill <= kCacheRefillMs) return;
    // The mark lives outside the class, so several stock windows share one interval.
    lastCacheRefill = now;
    baseform::FillStockCache(*qrystock);
}

QColor TStockQryForm::WarningColor(int row) const {
    // A missing quantity draws nothing; a missing warning level only the
    // negative test.
    const QString quantity = FieldText(*qrystock, row, QStringLiteral("PQuantity"));
    if (quantity.isEmpty()) return {};
    const double q = quantity.toDouble();
    const QString warn = FieldText(*qrystock, row, QStringLiteral("WarnQuantity"));
    // With a warning level of 10, a quantity of 9 is coloured and 10 is not. A quantity of -1 is
    // coloured even without a level, and 5 without a level is not.
    if (q < 0 || (!warn.isEmpty() && q < warn.toDouble())) return ColorFromValue(255);
    return {};
}

// Shows the summed quantity of the marked rows, such as 350 for rows of 100 and 250. The label is
// cleared first, so with fewer than two rows marked no old sum is left.
void TStockQryForm::UpdateSelectionSum() {
    lblsum->clear();
    const QList<int> rows =
        GridStock->View()->selectionModel()->selectedRows().size() > 1 ? GridStock->SelectedRows() : QList<int>();
    if (rows.size() < 2) return;
    double sum = 0;
    for (int r : rows) sum += FieldNumber(*qrystock, r, QStringLiteral("PQuantity"));
    lblsum->setText(QStringLiteral("数量求和：") + QString::fromStdString(rd::FloatToText(sum)));
}

// Only schedules the loading. The queries run in LoadDetail once the timer fires, which keeps
// moving through the rows quick.
void TStockQryForm::DetailRowChanged() {
    // The detail of a row that is no longer there is not left standing.
    if (!HasRows()) {
        tmrshowdetail->stop();
        qrydetailsell->Close();
        qrydetailquote->Close();
        return;
    }
    // The timer loads the row that is current when it fires.
    if (!tmrshowdetail->isActive()) tmrshowdetail->start();
}

// Loads the sales and quotes that match the current row by model, brand, date code and package.
// The row is read and checked afresh, because the rows may have changed since the timer was
// started.
void TStockQryForm::LoadDetail() {
    const int row = GridStock->CurrentRow();
    if (row < 0 || !HasRows()) return;
    const QString where = StockDetailWhere(FieldText(*qrystock, row, QStringLiteral("PModel")),
                                           FieldText(*qrystock, row, QStringLiteral("PProductor")),
                                           FieldText(*qrystock, row, QStringLiteral("PProductDate")),
                                           FieldText(*qrystock, row, QStringLiteral("PPackage")));
    // Both are closed before either is queried, so after an error no lines of the previous row are
    // left in a detail grid.
    qrydetailsell->Close();
    qrydetailquote->Close();
    const bool admin = CurrentUserType == 1;
    try {
        // The flag tells whether records of other users are included: for an administrator or a
        // holder of the named right. CurrentUserId goes along for the other case.
        QuerySql(SalesDetailSql(
                     where, admin || GridColumnList.contains(QStringLiteral("LookAllSaleRecords"), Qt::CaseInsensitive),
                     CurrentUserId),
                 qrydetailsell);
        QuerySql(
            QuoteDetailSql(
                where, admin || GridColumnList.contains(QStringLiteral("OtherOperateQuotePrice"), Qt::CaseInsensitive),
                CurrentUserId),
            qrydetailquote);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // Active() is checked because a failed query leaves its data set closed; such a one counts as
    // no rows.
    const int rows = (qrydetailsell->Active() ? qrydetailsell->RecordCount() : 0) +
                     (qrydetailquote->Active() ? qrydetailquote->RecordCount() : 0);
    // Both grids are counted together: 6 sales and 4 quotes make 10 and give the taller panel, 9
    // lines in all give the lower one.
    GridStock->SetDetailHeight(rows > 9 ? 280 : 200);
}

// ---- edit, delete, warning ------------------------------------------------------------------------

void TStockQryForm::actModiStockExecute() {
    if (!HasRows()) return;
    const int row = GridStock->CurrentRow();
    // The stored values serve three times: they fill the dialog, StockEditSql compares them with
    // the new texts, and they form the old side of the log entry.
    const StockTexts before = RowTexts(*qrystock, row);
    TStockEditForm dialog(before, this);
    if (modules::RunModal(&dialog) != QDialog::Accepted) return;
    const StockTexts after = dialog.Texts();
    QString bad;
    // Three outcomes: no value when a number column holds text that is no number, with its name in
    // bad; an empty statement, which ends the action without writing; or the update to send.
    const std::optional<QString> sql = StockEditSql(StockIdOf(*qrystock, row), before, after, &bad);
    if (!sql) {
        modules::ShowMessage(this, bad + QStringLiteral("不是数字"), QStringLiteral("警告"), modules::MsgIcon::Warning);
        return;
    }
    if (sql->isEmpty()) return;
    // An empty reason means the batch went through. The other actions that use Try read the result
    // in the same way.
    const QString error = records::GuardedBatch({*sql}).Try(*this).reason;
    if (!error.isEmpty()) {
        modules::ShowMessage(this, QStringLiteral("修改失败：") + error, QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return;
    }
    auto t = [&](const char* c) { return before.value(QLatin1String(c)); };
    // One arg() call takes at most nine texts, so the thirteen values are formatted in two parts.
    // Passing them together also keeps a value that contains %1 from being filled in by a later
    // one.
    const QString old = QStringLiteral("%1,%2,%3, %4,%5,%6, %7,%8,%9, ")
                            .arg(t("Pmodel"), t("PProductor"), t("PPackage"), t("PproductDate"), t("Packaging"),
                                 t("StoreLocation"), t("Marking"), t("CompanyCode"), t("ReplaceModel")) +
                        QStringLiteral("%1,%2,%3,%4").arg(t("PQuantity"), t("PcostPrice"), t("PPrice"), t("PMemo"));
    records::LogQuietly(*this, QStringLiteral("修改库存"), old, StockEditChangeText(before, after), 2);
    actStockQryExecute();
}

// Deletes the marked rows one at a time after a single question, and logs each one right after it
// is gone.
void TStockQryForm::ActDeleteStockExecute() {
    const QList<int> rows = GridStock->SelectedRows();
    if (!HasRows() || rows.isEmpty()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除当前选择的库存吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const QString t1 = GridStock->ColumnTitle(QStringLiteral("PModel"));
    const QString t2 = GridStock->ColumnTitle(QStringLiteral("PProductor"));
    const QString t3 = GridStock->ColumnTitle(QStringLiteral("PPackage"));
    // Each row is a batch of its own. If the second of three fails, the first stays deleted and
    // logged and the third is not tried. The row numbers hold throughout, since qrystock is not
    // queried again until the loop is over.
    for (int row : rows) {
        // The log text is built from the row's values before the delete and names them by the
        // column titles the user sees.
        const QString old =
            t1 + baseform::SqlT(FieldText(*qrystock, row, QStringLiteral("PModel"))) + QLatin1Char(',') + t2 +
            baseform::SqlT(FieldText(*qrystock, row, QStringLiteral("PProductor"))) + QLatin1Char(',') + t3 +
            baseform::SqlT(FieldText(*qrystock, row, QStringLiteral("PPackage"))) + QLatin1Char(',');
        const QString error = records::GuardedBatch({QStringLiteral("Delete from Stock where StockID=") +
                                                     QString::number(StockIdOf(*qrystock, row))})
                                  .Try(*this)
                                  .reason;
        if (!error.isEmpty()) {
            modules::ShowMessage(this, QStringLiteral("删除失败：") + error, QStringLiteral("提示"),
                                 modules::MsgIcon::Warning);
            break;
        }
        records::LogQuietly(*this, QStringLiteral("删除库存"), old, QString(), 3);
    }
    // Also reached after a failure, so that the rows already deleted disappear from the grid.
    actStockQryExecute();
}

void TStockQryForm::ActStockWarnExecute() {
    if (!HasRows()) return;
    // Asks for a number through the askNumber hook if it is set, otherwise in an input dialog. A
    // cancelled dialog gives no value, which the callers below turn into -1.
    auto ask = [this](const QString& caption, const QString& prompt) -> std::optional<QString> {
        if (askNumber) return askNumber(caption, prompt);
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, QStringLiteral("-1"), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    QString answer = ask(QStringLiteral("提示"), QStringLiteral("请输入预警数量")).value_or(QStringLiteral("-1"));
    // Asks again until the answer is a whole number, so abc or 1.5 brings the second prompt.
    // Cancelling counts as -1 and thereby leaves the loop.
    while (!IsIntegerText(answer.toStdString()))
        answer = ask(QStringLiteral("输入预警数量"), QStringLiteral("只能输入数字")).value_or(QStringLiteral("-1"));
    const int warn = answer.trimmed().toInt();
    // A negative answer, cancelled or typed, changes nothing; 0 is accepted and stored.
    if (warn < 0) return;
    // Works on the current row only, however many are marked.
    const int row = GridStock->CurrentRow();
    auto f = [&](const char* field) { return FieldText(*qrystock, row, QLatin1String(field)); };
    const QString error =
        records::GuardedBatch({QStringLiteral("Update stock set WarnQuantity=") + QString::number(warn) +
                               QStringLiteral(" where StockID=") + QString::number(StockIdOf(*qrystock, row))})
            .Try(*this)
            .reason;
    if (!error.isEmpty()) {
        modules::ShowMessage(this, error, QStringLiteral("提示"), modules::MsgIcon::Warning);
        return;
    }
    records::LogQuietly(*this, QStringLiteral("设置库存预警"), QString(),
                        QStringLiteral("型号:") + f("PModel") + QStringLiteral(",品牌:") + f("PProductor") +
                            QStringLiteral(",封装:") + f("PPackage") + QStringLiteral(",年份:") + f("PProductDate") +
                            QStringLiteral(",编码:") + f("CompanyCode") + QStringLiteral(",预警数:") +
                            QString::number(warn),
                        2);
    actStockQryExecute();
}

// ---- merge, split, unify --------------------------------------------------------------------------

void TStockQryForm::actMergeStockExecute() {
    if (!HasRows()) return;
    const QList<int> rows = GridStock->SelectedRows();
    // Merging needs at least two source rows; a single one is turned away before the dialog opens.
    if (rows.size() < 2) {
        modules::ShowMessage(this, QStringLiteral("合并库存至少需要选择两条记录"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return;
    }
    QList<QStringList> sources;
    // sources, rows and the dialog's upper grid share one order. The loop below depends on it when
    // it pairs rows[i] with TakenFrom(i).
    for (int row : rows) sources << ReshapeCells(*qrystock, row);
    // The new row is prefilled from the current row, so the user chooses which source sets the
    // pattern by where the cursor stands.
    Tfrm_stockmerge dialog(ReshapeCells(*qrystock, GridStock->CurrentRow()), sources, this);
    if (modules::RunModal(&dialog) == QDialog::Accepted && dialog.tmpmodel) {
        TModelsimpleIC target = *dialog.tmpmodel;
        QList<StockTake> takes;
        QString old;
        for (int i = 0; i < rows.size(); ++i) {
            takes << StockTake{StockIdOf(*qrystock, rows[i]), dialog.TakenFrom(i)};
            const QStringList c = sources[i];
            // The cells are put into the order of the new row's log text below: model, brand, date
            // code (c[4]), package (c[2]), quantity (c[3]) and so on. Old and new can then be
            // compared field by field. A semicolon ends each source row.
            old += QStringLiteral("%1,%2,%3, %4,%5,%6, %7,%8,%9, ")
                       .arg(c[0], c[1], c[4], c[2], c[3], c[6], c[7], c[8], c[10]) +
                   QStringLiteral("%1,%2,%3").arg(c[11], c[5], c[9]) + QLatin1Char(';');
        }
        // The new row and the lowering of all sources go in one batch, so that they are sent
        // together and not row by row.
        const QString error = records::GuardedBatch(MergeStatements(target, takes)).Try(*this).reason;
        if (error.isEmpty()) {
            modules::ShowMessage(this, QStringLiteral("合并成功"), QStringLiteral("提示"),
                                 modules::MsgIcon::Information);
            records::LogQuietly(
                *this, QStringLiteral("库存合并"), old,
                QStringList{target.PModel, target.PProductor, target.PProductDate, target.PPackage,
                            QString::fromStdString(rd::FloatToText(target.PQuantity)),
                            QString::fromStdString(rd::FloatToText(target.PCostPrice)),
                            QString::fromStdString(rd::FloatToText(target.PPrice)), target.StoreLocation, target.PMemo,
                            target.CompanyCode, target.Packaging, target.Marking}
                    .join(QLatin1Char(',')),
                1);
        } else {
            modules::ShowMessage(this, QStringLiteral("合并失败\n") + error, QStringLiteral("提示"),
                                 modules::MsgIcon::Warning);
        }
    }
    // Runs after a cancelled or failed merge as well, which shows the stock as it is now.
    actStockQryExecute();
}

void TStockQryForm::actSplitStockExecute() {
    if (!HasRows()) return;
    const QList<int> rows = GridStock->SelectedRows();
    // Exactly one row can be split, as the dialog takes a single source and one taken quantity.
    if (rows.size() != 1) {
        modules::ShowMessage(this, QStringLiteral("一次只能拆分一条库存"), QStringLiteral("提示"),
                             modules::MsgIcon::Information);
        return;
    }
    const int row = rows.first();
    Tfrm_stocksplit dialog(ReshapeCells(*qrystock, row), this);
    if (modules::RunModal(&dialog) != QDialog::Accepted) return;
    QString error;
    // The new rows and the lowering of the source go together: a source
    // deleted meanwhile leaves no new rows behind.
    if (!records::GuardedBatch(SplitStatements(dialog.Targets(), StockTake{StockIdOf(*qrystock, row), dialog.Taken()}))
             .TrySend(*this, &error)) {
        modules::ShowMessage(this, QStringLiteral("库存拆分失败\n") + error, QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
        return;
    }
    // The source cells are read from the dialog and logged in three groups of four, parted by a
    // comma and a blank; LogPieces() gives the new side.
    const QStringList c = dialog.SourceCells();
    records::LogQuietly(*this, QStringLiteral("库存拆分"),
                        c.mid(0, 4).join(QLatin1Char(',')) + QStringLiteral(", ") + c.mid(4, 4).join(QLatin1Char(',')) +
                            QStringLiteral(", ") + c.mid(8, 4).join(QLatin1Char(',')),
                        dialog.LogPieces(), 0);
    actStockQryExecute();
}

// Works on the stock table and not on the rows shown: the statements are built from the key
// columns chosen in the dialog alone, so neither a search nor a marked row is needed.
void TStockQryForm::actUnicStockExecute() {
    TCleanMergeFrm dialog(this);
    if (modules::RunModal(&dialog) != QDialog::Accepted) return;
    const QString error = records::GuardedBatch(UnifyStatements(dialog.KeyColumns())).Try(*this).reason;
    if (!error.isEmpty())
        modules::ShowMessage(this, QStringLiteral("整理失败\n") + error, QStringLiteral("提示"),
                             modules::MsgIcon::Warning);
    else
        records::LogQuietly(*this, QStringLiteral("整理库存"), QString(),
                            QStringLiteral("条件:;") + dialog.CaptionText(), 0);
}

// ---- replace and movement -----------------------------------------------------------------------

void TStockQryForm::ActReplaceExecute() {
    // Offers the columns that are visible, belong to the stock table and are open to the user. The
    // right is checked on its own, so the offer does not depend on the grid having hidden the
    // column.
    QList<QPair<QString, QString>> columns;
    for (const QString& field : GridStock->VisibleFields())
        if (IsStockColumn(field) && MaySeeColumn(field)) columns << qMakePair(GridStock->ColumnTitle(field), field);
    TBatchReplacefrm dialog(columns, this);
    dialog.Ftablename = QStringLiteral("stock");
    // The dialog builds the statement and this window sends it, with the error text going back
    // through the pointer. Capturing this is enough, since the dialog ends before this method
    // returns.
    dialog.send = [this](const QString& sql, QString* error) {
        return records::GuardedBatch({sql}).TrySend(*this, error);
    };
    modules::RunModal(&dialog);
}

// Makes one movement line for each marked row and opens the movement dialog with them. With rows
// present but none marked, it opens with no lines.
void TStockQryForm::actliudongExecute() {
    if (!HasRows()) return;
    QList<MovementLine> lines;
    for (int row : GridStock->SelectedRows()) {
        auto f = [&](const char* field) { return FieldText(*qrystock, row, QLatin1String(field)); };
        MovementLine line;
        line.stockId = StockIdOf(*qrystock, row);
        line.model = f("PModel");
        line.brand = f("PProductor");
        line.package = f("PPackage");
        line.dateCode = f("PProductDate");
        line.companyCode = f("CompanyCode");
        // Quantity and price are taken as numbers, the other values as text; the price is the list
        // price, not the cost.
        line.quantity = FieldNumber(*qrystock, row, QStringLiteral("PQuantity"));
        line.unitPrice = FieldNumber(*qrystock, row, QStringLiteral("PPrice"));
        line.fromLocation = f("StoreLocation");
        line.remark = f("Description");
        lines << line;
    }
    TLiuaddform dialog(lines, this);
    dialog.send = [this](const QStringList& batch, QString* error) {
        // The whole list goes as one guarded batch, so the statements of a movement are sent
        // together.
        return records::GuardedBatch(batch).TrySend(*this, error);
    };
    // Passed as a function, so the customers are loaded when the dialog asks for them and not each
    // time it is built.
    dialog.loadCustomers = [this] { GetAllCustomer(); };
    modules::RunModal(&dialog);
}

// ---- export -----------------------------------------------------------------------------------------

void TStockQryForm::actqryOutputStockExecute() {
    if (HasRows()) ExportGrid(GridStock, QStringLiteral("导出库存"));
}

// ---- documents --------------------------------------------------------------------------------------

namespace {

// An inquiry row of a stock row: model, order quantity 1, brand, package,
// date code, and the list price as the quoted price.
QStringList InquiryCells(const TClientDataSet& ds, int row) {
    auto f = [&](const char* field) { return FieldText(ds, row, QLatin1String(field)); };
    return {f("PModel"), QStringLiteral("1"), f("PProductor"), f("PPackage"), f("PProductDate"), f("PPrice")};
}

// Every field of a stock row: the document window takes what its lines
// hold, whether or not this user may see it.
QVariantMap StockLine(const TClientDataSet& ds, int row) {
    QVariantMap line;
    // The keys of the map are these field names, and a receiving window finds the values by them,
    // so a renamed field must be renamed there as well. Numbers go as plain text: 1000 stays 1000,
    // without a thousands mark.
    for (const char* field : {"StockID", "PModel", "PProductor", "PPackage", "PProductDate", "Packaging",
                              "StoreLocation", "Marking", "PQuantity", "Punit", "Weight", "PCostPrice", "PPrice",
                              "CompanyCode", "PMemo", "Description", "Description2"})
        line.insert(QLatin1String(field), FieldText(ds, row, QLatin1String(field)));
    return line;
}

// Tells the two inquiry windows from the order windows, because they take their rows in another
// form. Case is ignored, as the class names are spelled unevenly.
bool IsInquiryWindow(const QString& windowClass) {
    return windowClass.compare(QLatin1String("TQuotePriceInputFrm"), Qt::CaseInsensitive) == 0 ||
           windowClass.compare(QLatin1String("TquotemypriceFrm"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Opens an entry window for a new document and fills it from the marked rows. The window's methods
// are called by name through the meta-object, so this file needs none of their headers; the names
// and argument types must match there, since the compiler does not check them.
void TStockQryForm::OpenDocument(const QString& windowClass) {
    if (!HasRows()) return;
    const QList<int> rows = GridStock->SelectedRows();
    querykit::OpenEntry(windowClass, OTAdd, {}, [&](QWidget& entry) {
        if (IsInquiryWindow(windowClass)) {
            // Cleared first, so that the stock rows do not end up below rows the window already
            // holds.
            QMetaObject::invokeMethod(&entry, "ClearRows");
            for (int row : rows)
                QMetaObject::invokeMethod(&entry, "AddInquiryRow", Q_ARG(QStringList, InquiryCells(*qrystock, row)));
            // With nothing marked, one blank row is added after the clearing, so the user has a
            // row to type in.
            if (rows.isEmpty()) QMetaObject::invokeMethod(&entry, "AddInquiryRow", Q_ARG(QStringList, {}));
            return;
        }
        for (int row : rows)
            QMetaObject::invokeMethod(&entry, "AddStockLine", Q_ARG(QVariantMap, StockLine(*qrystock, row)));
    });
}

// Opens the supplier of the current row. A blank code ends it silently; a user without the right
// to the code column gets the refusal instead of the editor.
void TStockQryForm::ShowSupplier() {
    if (!HasRows()) return;
    const QString code = FieldText(*qrystock, GridStock->CurrentRow(), QStringLiteral("CompanyCode"));
    if (code.trimmed().isEmpty()) return;
    // Checked here as well as in the grid, so that opening the details does not rest on the column
    // being hidden.
    if (!MaySeeColumn(QStringLiteral("CompanyCode"))) {
        return modules::RefusePartnerDetails(this, 2);
    }
    modules::OpenPartnerEditor(this, code, 2, true);
}

// Registers the window under its class name, with a factory that builds it for a given owner.
static modules::ModuleRegistration registration(QStringLiteral("TStockQryForm"),
                                                [](QWidget* owner) { return new TStockQryForm(owner); });
// Adds the description to the catalog under the same name. The function itself is passed, not its
// result, so the description need not be built at this point.
static modules::CatalogRegistration catalog(QStringLiteral("TStockQryForm"), &TStockQryForm::Describe);
