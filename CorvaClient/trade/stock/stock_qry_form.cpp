#include "CorvaClient/trade/stock/stock_qry_form.h"

#include "CorvaClient/foundation/baseform/stock_cache.h"
#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/trade/stock/batch_replace_form.h"
#include "CorvaClient/trade/stock/clean_merge_form.h"
#include "remotedata/dataset/client_data_set.h"
#include "CorvaClient/foundation/grid/excel_grid.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/trade/stock/liuadd_form.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/modules/main_services.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/trade/stock/stock_common.h"
#include "CorvaClient/trade/stock/stock_edit_form.h"
#include "CorvaClient/trade/stock/stock_merge_form.h"
#include "CorvaClient/trade/stock/stock_split_form.h"
#include "remotedata/text/value_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <chrono>

using namespace stock;

namespace {

// The tick of the last stock cache refill; 0 until the first one.
std::int64_t lastCacheRefill = 0;
constexpr std::int64_t kCacheRefillMs = 1200000;

QList<TListGridColumn> StockColumns() {
    auto col = [](const char* field, const char* title) {
        return TListGridColumn{QLatin1String(field), QString::fromUtf8(title)};
    };
    QList<TListGridColumn> columns = {
        col("PModel", "型号"),
        col("PQuantity", "数量"),
        col("Punit", "单位"),
        col("Weight", "重量"),
        col("PProductor", "品牌"),
        col("PPackage", "封装"),
        col("PProductDate", "年份"),
        col("Packaging", "包装"),
        col("PCostPrice", "成本价"),
        col("PPrice", "定价"),
        col("TotalMoney", "金额"),
        col("StoreLocation", "位置"),
        col("Marking", "Mark"),
        col("PMemo", "备注"),
        col("CompanyCode", "供应商编码"),
        col("phone", "联系电话"),
        col("WarnQuantity", "预警数量"),
        col("ReplaceModel", "替换型号"),
        col("Description", "描述一"),
        col("Description2", "描述二"),
        col("Description3", "描述三"),
        col("UpdateTime", "更新日期"),
        col("DingBuyQuantity", "采购在途"),
        col("DingSellQuantity", "销售在途"),
    };
    for (TListGridColumn& c : columns) {
        if (RightColumns().contains(c.field, Qt::CaseInsensitive)) c.tag = 1;
        if (c.field == QLatin1String("PQuantity")) {
            c.format = QStringLiteral("###,###");
            c.footer = FooterKind::Sum;
            c.footerPrefix = QStringLiteral("库存数:");
        } else if (c.field == QLatin1String("TotalMoney")) {
            c.format = QStringLiteral("###,###");
            c.footer = FooterKind::Sum;
        } else if (c.field == QLatin1String("PProductor")) {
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

QList<TListGridColumn> Titled(const std::initializer_list<std::pair<const char*, const char*>>& fields) {
    QList<TListGridColumn> columns;
    for (const auto& [field, title] : fields)
        columns << TListGridColumn{QLatin1String(field), QString::fromUtf8(title)};
    return columns;
}

QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

}  // namespace

// ---- key box ---------------------------------------------------------------------------

TKeyMemo::TKeyMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("KeyMemo"));
    connect(this, &QPlainTextEdit::textChanged, this, &TKeyMemo::KeepSixLines);
}

void TKeyMemo::KeepSixLines() {
    QStringList lines = toPlainText().split(QLatin1Char('\n'));
    if (lines.size() <= 6) return;
    while (lines.size() > 6) lines.removeFirst();
    QSignalBlocker block(this);
    setPlainText(lines.join(QLatin1Char('\n')));
    moveCursor(QTextCursor::End);
}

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

QStringList TKeyMemo::HistoryItems() const {
    QStringList items;
    for (const QString& keyword : history ? history() : QStringList())
        if (!items.contains(keyword, Qt::CaseInsensitive)) items << keyword;
    return items;
}

void TKeyMemo::AddHistoryItem(const QString& keyword) {
    QString text = toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
    setPlainText(text + keyword);
}

void TKeyMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (const QString& keyword : HistoryItems())
        menu.addAction(keyword, this, [this, keyword] { AddHistoryItem(keyword); });
    if (!menu.isEmpty()) menu.exec(event->globalPos());
}

// ---- window -----------------------------------------------------------------------------

TStockQryForm::TStockQryForm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("StockQryForm"));
    setWindowTitle(QStringLiteral("库存查询"));
    FormCreate();
    qrystock = GetAnQuery(QStringLiteral("qrystock"));
    qrydetailsell = GetAnQuery(QStringLiteral("qrydetailsell"));
    qrydetailquote = GetAnQuery(QStringLiteral("qrydetailquote"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildSearchBar();
    BuildActions();
    BuildGrids();
    tmrshowdetail = new QTimer(this);
    tmrshowdetail->setObjectName(QStringLiteral("tmrshowdetail"));
    tmrshowdetail->setSingleShot(true);
    tmrshowdetail->setInterval(50);
    connect(tmrshowdetail, &QTimer::timeout, this, &TStockQryForm::LoadDetail);
    GridStock->RestoreLayout(QStringLiteral("Stockqry"));
    quotedetail->RestoreLayout(QStringLiteral("quotedetail"));
    saledetail->RestoreLayout(QStringLiteral("saledetail"));
}

TStockQryForm::~TStockQryForm() {
    GridStock->SaveLayout(QStringLiteral("Stockqry"));
    quotedetail->SaveLayout(QStringLiteral("quotedetail"));
    saledetail->SaveLayout(QStringLiteral("saledetail"));
    for (TListGrid* grid : {GridStock, saledetail, quotedetail}) grid->SetDataSet(nullptr);
    for (TClientDataSet* ds : {qrystock, qrydetailsell, qrydetailquote})
        if (ds) ds->Close();
}

void TStockQryForm::BuildSearchBar() {
    auto* bar = new QWidget(this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* keyBox = new QGroupBox(QStringLiteral("库存型号(Ctrl+Enter换行)"), bar);
    auto* keyLayout = new QVBoxLayout(keyBox);
    KeyMemo = new TKeyMemo(keyBox);
    KeyMemo->setFixedHeight(70);
    KeyMemo->onEnter = [this] {
        if (qryfind->isEnabled()) actStockQryExecute();
    };
    KeyMemo->history = [this] { return Getqryhistory(); };
    keyLayout->addWidget(KeyMemo);
    grid->addWidget(keyBox, 0, 0, 3, 1);

    auto radio = [&](const char* name, const char* text) {
        auto* r = new QRadioButton(QString::fromUtf8(text), bar);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    Keyradio = radio("Keyradio", "关键字");
    RealRadio = radio("RealRadio", "精确匹配");
    anyradio = radio("anyradio", "任意匹配");
    anyradio->setChecked(true);
    auto check = [&](const char* name, const char* text, bool on = false) {
        auto* c = new QCheckBox(QString::fromUtf8(text), bar);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        return c;
    };
    EmptyBox = check("EmptyBox", "零库存不显示");
    chkdate = check("chkdate", "更新日期");
    chkmystock = check("chkmystock", "我的库存", true);
    chkicnet = check("chkicnet", "ICNET");
    chkhqew = check("chkhqew", "HQEW");
    chkdzsc = check("chkdzsc", "DZSC");
    chktaobao = check("chktaobao", "淘宝");
    date1 = new QDateEdit(bar);
    date1->setObjectName(QStringLiteral("date1"));
    Date2 = new QDateEdit(bar);
    Date2->setObjectName(QStringLiteral("Date2"));
    for (QDateEdit* d : {date1, Date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    const QStringList locationItems = {"位置", "包装", "供应商编码", "品牌", "年份", "体积", "Mark"};
    cbbbrand = Choice(bar, "cbbbrand", {"品牌", "年份", "体积"});
    cbblocation = Choice(bar, "cbblocation", locationItems);
    cbbpackage = Choice(bar, "cbbpackage", locationItems);
    cbbpackage->setCurrentIndex(5);
    cbbprice = Choice(bar, "cbbprice", {"进价", "定价", "数量"});
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(bar);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::returnPressed, this, &TStockQryForm::actStockQryExecute);
        return e;
    };
    EdtBrand = edit("EdtBrand");
    edtlocation = edit("edtlocation");
    edtpackage = edit("edtpackage");
    price1 = edit("price1");
    price2 = edit("price2");
    for (QLineEdit* e : {price1, price2})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    qryfind = new QPushButton(QStringLiteral("查询"), bar);
    qryfind->setObjectName(QStringLiteral("qryfind"));
    connect(qryfind, &QPushButton::clicked, this, &TStockQryForm::actStockQryExecute);

    auto row = [&](int r, std::initializer_list<QWidget*> widgets) {
        int c = 1;
        for (QWidget* w : widgets) grid->addWidget(w, r, c++);
    };
    row(0, {Keyradio, RealRadio, anyradio, EmptyBox, chkdate, date1, Date2});
    row(1, {cbbbrand, EdtBrand, cbblocation, edtlocation, cbbpackage, edtpackage, qryfind});
    row(2, {cbbprice, price1, price2, chkmystock, chkicnet, chkhqew, chkdzsc, chktaobao});
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

QAction* TStockQryForm::MakeAction(const char* name, const QString& caption, int tag, void (TStockQryForm::*slot)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setProperty(kRightTagProperty, tag);
    if (slot) connect(action, &QAction::triggered, this, slot);
    addAction(action);
    actions_.insert(QLatin1String(name), action);
    return action;
}

void TStockQryForm::BuildActions() {
    auto* bar = new QToolBar(this);
    MakeAction("actStockQry", QStringLiteral("库存查询"), 1, &TStockQryForm::actStockQryExecute);
    bar->addAction(MakeAction("actModiStock", QStringLiteral("修改库存"), 1, &TStockQryForm::actModiStockExecute));
    bar->addAction(MakeAction("ActDeleteStock", QStringLiteral("删除库存"), 1, &TStockQryForm::ActDeleteStockExecute));
    bar->addAction(MakeAction("ActStockWarn", QStringLiteral("库存预警"), 1, &TStockQryForm::ActStockWarnExecute));
    bar->addAction(MakeAction("actMergeStock", QStringLiteral("合并库存"), 1, &TStockQryForm::actMergeStockExecute));
    bar->addAction(MakeAction("actSplitStock", QStringLiteral("拆分库存"), 1, &TStockQryForm::actSplitStockExecute));
    QAction* unify = MakeAction("actUnicStock", QStringLiteral("整理库存"), 1, &TStockQryForm::actUnicStockExecute);
    unify->setToolTip(QStringLiteral("合并所有相同的库存"));
    bar->addAction(unify);
    bar->addAction(MakeAction("ActReplace", QStringLiteral("替换"), 1, &TStockQryForm::ActReplaceExecute));
    bar->addAction(MakeAction("actliudong", QStringLiteral("库存流动"), 1, &TStockQryForm::actliudongExecute));
    bar->addSeparator();
    const std::pair<const char*, const char*> documents[] = {{"actquoteCustom", "TQuotePriceInputFrm"},
                                                             {"actquotemyself", "TquotemypriceFrm"},
                                                             {"actAddsellorder", "TOrder_AddSellForm"},
                                                             {"ActAddJiagongorder", "TOrder_AddJiagongForm"},
                                                             {"actaddInstockOrder", "TOrder_addStockForm"}};
    const char* captions[] = {"记录客户询价", "记录我的询价", "生成销售单", "生成加工单", "补货入库"};
    for (int i = 0; i < 5; ++i) {
        const QString cls = QLatin1String(documents[i].second);
        QAction* action = MakeAction(documents[i].first, QString::fromUtf8(captions[i]), i == 4 ? 0 : 1, nullptr);
        action->setProperty("windowClass", cls);
        connect(action, &QAction::triggered, this, [this, cls] { OpenDocument(cls); });
        bar->addAction(action);
    }
    bar->addSeparator();
    bar->addAction(
        MakeAction("actqryOutputStock", QStringLiteral("导出库存"), 1, &TStockQryForm::actqryOutputStockExecute));
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TStockQryForm::BuildGrids() {
    GridStock = new TListGrid(QStringLiteral("GridStock"), this);
    GridStock->SetColumns(StockColumns());
    GridStock->SetAlternateColor(ColorFromValue(16772552));
    GridStock->SetRowBackground([this](int row) { return WarningColor(row); });
    GridStock->SetDataSet(qrystock);
    connect(GridStock, &TListGrid::rowDoubleClicked, this, [this] {
        // The supplier code's cell opens the supplier, every other cell the edit.
        const QModelIndex cell = GridStock->View()->currentIndex();
        if (GridStock->Model()->fieldName(cell.column()).compare(QLatin1String("CompanyCode"), Qt::CaseInsensitive) ==
            0)
            return ShowSupplier();
        if (actions_.value(QStringLiteral("actModiStock"))->isEnabled()) actModiStockExecute();
    });
    connect(GridStock, &TListGrid::clicked, this, &TStockQryForm::UpdateSelectionSum);
    connect(GridStock, &TListGrid::detailOpened, this, [this] {
        if (HasRows() && !tmrshowdetail->isActive()) tmrshowdetail->start();
    });

    auto* panel = new QWidget;
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    saledetail = new TListGrid(QStringLiteral("saledetail"), panel);
    saledetail->SetColumns(Titled({{"OrderCode", "销售订单|订单号"},
                                   {"pmodel", "型号"},
                                   {"pproductor", "品牌"},
                                   {"PPackage", "封装"},
                                   {"PProductDate", "年份"},
                                   {"pquantity", "数量"},
                                   {"Weight", "重量"},
                                   {"pSellprice", "售价"},
                                   {"CompanyCode", "客户编码"},
                                   {"SalesUserName", "销售员"},
                                   {"CreateTime", "开单日期"},
                                   {"AddUserName", "操作员"}}));
    saledetail->SetDataSet(qrydetailsell);
    quotedetail = new TListGrid(QStringLiteral("quotedetail"), panel);
    quotedetail->SetColumns(Titled({{"PModel", "询报价|型号"},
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
                                    {"AddUserName", "操作员"}}));
    quotedetail->SetDataSet(qrydetailquote);
    panelLayout->addWidget(saledetail);
    panelLayout->addWidget(quotedetail);
    GridStock->SetDetailPanel(panel);

    auto* detailToggle = new QPushButton(QStringLiteral("明细"), this);
    detailToggle->setObjectName(QStringLiteral("btndetail"));
    detailToggle->setCheckable(true);
    connect(detailToggle, &QPushButton::toggled, this,
            [this](bool on) { on ? GridStock->OpenDetail() : GridStock->CloseDetail(); });
    connect(GridStock, &TListGrid::detailOpened, detailToggle, [detailToggle] {
        QSignalBlocker block(detailToggle);
        detailToggle->setChecked(true);
    });
    lblsum = new QLabel(this);
    lblsum->setObjectName(QStringLiteral("lblsum"));
    lblsum->setStyleSheet(QStringLiteral("color: red"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(detailToggle);
    bottom->addWidget(lblsum, 1);
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->addWidget(GridStock, 1);
    main->addLayout(bottom);
}

void TStockQryForm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    date1->setDate(QDate::currentDate().addDays(-30));
    Date2->setDate(QDate::currentDate());
    KeyMemo->setFocus();
    FormShow();
    EnableDocumentActions();
    ApplyColumnRights();
}

void TStockQryForm::EnableDocumentActions() {
    // Replenishing follows the main window's in-stock order action.
    if (MainServices())
        if (QAction* buy = MainServices()->Action(QStringLiteral("actbuyorder")))
            actions_.value(QStringLiteral("actaddInstockOrder"))->setEnabled(buy->isEnabled());
    // A document whose window this client does not have stays disabled.
    for (QAction* action : std::as_const(actions_)) {
        const QString cls = action->property("windowClass").toString();
        if (!cls.isEmpty() && !shell::ModuleRegistry::IsRegistered(cls)) action->setEnabled(false);
    }
}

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
    if (qrystock->Active() && qrystock->FieldCount() > 1) {
        const QStringList shown = GridStock->VisibleFields();
        QStringList ordered;
        for (const QString& f : shown)
            if (s.fields.contains(f, Qt::CaseInsensitive) && !ordered.contains(f, Qt::CaseInsensitive)) ordered << f;
        for (const QString& f : std::as_const(s.fields))
            if (!ordered.contains(f, Qt::CaseInsensitive)) ordered << f;
        s.fields = ordered;
    }
    s.keyLines = KeyMemo->toPlainText().split(QLatin1Char('\n'));
    s.match = Keyradio->isChecked() ? KeyMatch::Prefix : RealRadio->isChecked() ? KeyMatch::Exact : KeyMatch::Contains;
    s.hideEmpty = EmptyBox->isChecked();
    s.byDate = chkdate->isChecked();
    s.date1 = date1->date();
    s.date2 = Date2->date();
    s.brand = {cbbbrand->currentIndex(), EdtBrand->text()};
    s.location = {cbblocation->currentIndex(), edtlocation->text()};
    s.package = {cbbpackage->currentIndex(), edtpackage->text()};
    s.priceChoice = cbbprice->currentIndex();
    s.price1 = price1->text();
    s.price2 = price2->text();
    return s;
}

void TStockQryForm::actStockQryExecute() {
    const QString first = KeyMemo->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed();
    const QCheckBox* sites[] = {chkicnet, chkhqew, chkdzsc, chktaobao};
    for (int i = 0; i < 4; ++i)
        if (sites[i]->isChecked() && MainServices()) MainServices()->Go2Netpmodel(i + 1, first);
    if (!chkmystock->isChecked()) return;
    const StockSearch search = Search();
    QStringList keywords;
    const QString where = StockWhere(search, &keywords);
    const QString sql = StockQuerySql(search);
    qrystock->Close();
    try {
        QuerySql(sql, qrystock);
    } catch (const std::exception& e) {
        shell::ReportFailure(this, e);
        return;
    }
    for (const QString& keyword : keywords) LogQuietly(QString(), QString(), keyword, -1);
    RefillStockCache(where);
    if (qrystock->RecordCount() == 1) GridStock->OpenDetail();
    if (!KeyMemo->toPlainText().trimmed().isEmpty()) {
        QString lines;
        for (const QString& line : KeyMemo->toPlainText().split(QLatin1Char('\n')))
            lines += line + QStringLiteral("\r\n");
        LogQuietly(QStringLiteral("库存查询"), QString(), lines, 0);
    }
    ApplyColumnRights();
}

void TStockQryForm::LogQuietly(const QString& title, const QString& oldData, const QString& newData, int type) {
    // The search itself has succeeded; a keyword or log row that cannot be
    // written must not take the rows away from the user.
    try {
        if (type < 0)
            AddQryhistory(newData);
        else
            AddLog(title, oldData, newData, type);
    } catch (const std::exception&) {
    }
}

void TStockQryForm::ApplyColumnRights() {
    for (const TListGridColumn& c : GridStock->Columns())
        if (c.tag > 0 && !MaySeeColumn(c.field)) GridStock->SetColumnVisible(c.field, false);
    GridStock->SetColumnVisible(QStringLiteral("TotalMoney"), GridStock->IsColumnVisible(QStringLiteral("PCostPrice")));
}

void TStockQryForm::RefillStockCache(const QString& where) {
    if (!CachStock || !StockCacheTable || where != QLatin1String(" where (1=1)")) return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (lastCacheRefill != 0 && now - lastCacheRefill <= kCacheRefillMs) return;
    lastCacheRefill = now;
    corva::FillStockCache(*qrystock);
}

QColor TStockQryForm::WarningColor(int row) const {
    // A missing quantity draws nothing; a missing warning level only the
    // negative test.
    const QString quantity = FieldText(*qrystock, row, QStringLiteral("PQuantity"));
    if (quantity.isEmpty()) return {};
    const double q = quantity.toDouble();
    const QString warn = FieldText(*qrystock, row, QStringLiteral("WarnQuantity"));
    if (q < 0 || (!warn.isEmpty() && q < warn.toDouble())) return ColorFromValue(255);
    return {};
}

void TStockQryForm::UpdateSelectionSum() {
    lblsum->clear();
    const QList<int> rows =
        GridStock->View()->selectionModel()->selectedRows().size() > 1 ? GridStock->SelectedRows() : QList<int>();
    if (rows.size() < 2) return;
    double sum = 0;
    for (int r : rows) sum += FieldNumber(*qrystock, r, QStringLiteral("PQuantity"));
    lblsum->setText(QStringLiteral("数量求和：") + QString::fromStdString(rd::FloatToText(sum)));
}

void TStockQryForm::LoadDetail() {
    const int row = GridStock->CurrentRow();
    if (row < 0) return;
    const QString where = StockDetailWhere(FieldText(*qrystock, row, QStringLiteral("PModel")),
                                           FieldText(*qrystock, row, QStringLiteral("PProductor")),
                                           FieldText(*qrystock, row, QStringLiteral("PProductDate")),
                                           FieldText(*qrystock, row, QStringLiteral("PPackage")));
    qrydetailsell->Close();
    qrydetailquote->Close();
    const bool admin = CurrentUserType == 1;
    try {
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
        shell::ReportFailure(this, e);
    }
    const int rows = (qrydetailsell->Active() ? qrydetailsell->RecordCount() : 0) +
                     (qrydetailquote->Active() ? qrydetailquote->RecordCount() : 0);
    GridStock->SetDetailHeight(rows > 9 ? 280 : 200);
}

bool TStockQryForm::SendBatch(const QStringList& batch, QString* error) {
    try {
        if (ExecBatchSql(batch)) return true;
        if (error) *error = QStringLiteral("连接已断开");
    } catch (const std::exception& e) {
        if (error) *error = QString::fromStdString(e.what());
    }
    return false;
}

// ---- edit, delete, warning ------------------------------------------------------------------------

void TStockQryForm::actModiStockExecute() {
    if (!HasRows()) return;
    const int row = GridStock->CurrentRow();
    const StockTexts before = RowTexts(*qrystock, row);
    TStockEditForm dialog(before, this);
    if (shell::RunModal(&dialog) != QDialog::Accepted) return;
    StockTexts after = dialog.Texts();
    // Columns the user may not see are neither shown nor written.
    for (const QString& column : RightColumns())
        for (auto it = after.begin(); it != after.end(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0 && !MaySeeColumn(column))
                it.value() = before.value(it.key());
    QString bad;
    const std::optional<QString> sql = StockEditSql(StockIdOf(*qrystock, row), before, after, &bad);
    if (!sql) {
        shell::ShowMessage(this, bad + QStringLiteral("不是数字"), QStringLiteral("警告"), shell::MsgIcon::Warning);
        return;
    }
    if (sql->isEmpty()) return;
    QString error;
    if (!SendBatch({*sql}, &error)) {
        shell::ShowMessage(this, QStringLiteral("修改失败：") + error, QStringLiteral("提示"), shell::MsgIcon::Warning);
        return;
    }
    auto t = [&](const char* c) { return before.value(QLatin1String(c)); };
    const QString old = QStringLiteral("%1,%2,%3, %4,%5,%6, %7,%8,%9, ")
                            .arg(t("Pmodel"), t("PProductor"), t("PPackage"), t("PproductDate"), t("Packaging"),
                                 t("StoreLocation"), t("Marking"), t("CompanyCode"), t("ReplaceModel")) +
                        QStringLiteral("%1,%2,%3,%4").arg(t("PQuantity"), t("PcostPrice"), t("PPrice"), t("PMemo"));
    LogQuietly(QStringLiteral("修改库存"), old, StockEditChangeText(before, after), 2);
    actStockQryExecute();
}

void TStockQryForm::ActDeleteStockExecute() {
    const QList<int> rows = GridStock->SelectedRows();
    if (!HasRows() || rows.isEmpty()) return;
    if (!shell::ShowMessage(this, QStringLiteral("确定要删除当前选择的库存吗？"), QStringLiteral("请问"),
                            shell::MsgIcon::Question, shell::MsgButtons::OkCancel))
        return;
    const QString t1 = GridStock->ColumnTitle(QStringLiteral("PModel"));
    const QString t2 = GridStock->ColumnTitle(QStringLiteral("PProductor"));
    const QString t3 = GridStock->ColumnTitle(QStringLiteral("PPackage"));
    for (int row : rows) {
        const QString old = t1 + corva::SqlT(FieldText(*qrystock, row, QStringLiteral("PModel"))) + QLatin1Char(',') +
                            t2 + corva::SqlT(FieldText(*qrystock, row, QStringLiteral("PProductor"))) +
                            QLatin1Char(',') + t3 + corva::SqlT(FieldText(*qrystock, row, QStringLiteral("PPackage"))) +
                            QLatin1Char(',');
        QString error;
        if (!SendBatch(
                {QStringLiteral("Delete from Stock where StockID=") + QString::number(StockIdOf(*qrystock, row))},
                &error)) {
            shell::ShowMessage(this, QStringLiteral("删除失败：") + error, QStringLiteral("提示"),
                               shell::MsgIcon::Warning);
            break;
        }
        LogQuietly(QStringLiteral("删除库存"), old, QString(), 3);
    }
    actStockQryExecute();
}

void TStockQryForm::ActStockWarnExecute() {
    if (!HasRows()) return;
    auto ask = [this](const QString& caption, const QString& prompt) -> std::optional<QString> {
        if (askNumber) return askNumber(caption, prompt);
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, QStringLiteral("-1"), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    QString answer = ask(QStringLiteral("提示"), QStringLiteral("请输入预警数量")).value_or(QStringLiteral("-1"));
    while (!IsIntegerText(answer.toStdString()))
        answer = ask(QStringLiteral("输入预警数量"), QStringLiteral("只能输入数字")).value_or(QStringLiteral("-1"));
    const int warn = answer.trimmed().toInt();
    if (warn < 0) return;
    const int row = GridStock->CurrentRow();
    auto f = [&](const char* field) { return FieldText(*qrystock, row, QLatin1String(field)); };
    QString error;
    if (!SendBatch({QStringLiteral("Update stock set WarnQuantity=") + QString::number(warn) +
                    QStringLiteral(" where StockID=") + QString::number(StockIdOf(*qrystock, row))},
                   &error)) {
        shell::ShowMessage(this, error, QStringLiteral("提示"), shell::MsgIcon::Warning);
        return;
    }
    LogQuietly(QStringLiteral("设置库存预警"), QString(),
               QStringLiteral("型号:") + f("PModel") + QStringLiteral(",品牌:") + f("PProductor") +
                   QStringLiteral(",封装:") + f("PPackage") + QStringLiteral(",年份:") + f("PProductDate") +
                   QStringLiteral(",编码:") + f("CompanyCode") + QStringLiteral(",预警数:") + QString::number(warn),
               2);
    actStockQryExecute();
}

// ---- merge, split, unify --------------------------------------------------------------------------

void TStockQryForm::actMergeStockExecute() {
    if (!HasRows()) return;
    const QList<int> rows = GridStock->SelectedRows();
    if (rows.size() < 2) {
        shell::ShowMessage(this, QStringLiteral("合并库存至少需要选择两条记录"), QStringLiteral("提示"),
                           shell::MsgIcon::Information);
        return;
    }
    QList<QStringList> sources;
    for (int row : rows) sources << ReshapeCells(*qrystock, row);
    Tfrm_stockmerge dialog(ReshapeCells(*qrystock, GridStock->CurrentRow()), sources, this);
    if (shell::RunModal(&dialog) == QDialog::Accepted && dialog.tmpmodel) {
        TModelsimpleIC target = *dialog.tmpmodel;
        QList<StockTake> takes;
        QString old;
        for (int i = 0; i < rows.size(); ++i) {
            takes << StockTake{StockIdOf(*qrystock, rows[i]), dialog.TakenFrom(i)};
            const QStringList c = sources[i];
            old += QStringLiteral("%1,%2,%3, %4,%5,%6, %7,%8,%9, ")
                       .arg(c[0], c[1], c[4], c[2], c[3], c[6], c[7], c[8], c[10]) +
                   QStringLiteral("%1,%2,%3").arg(c[11], c[5], c[9]) + QLatin1Char(';');
        }
        QString error;
        if (SendBatch(MergeStatements(target, takes), &error)) {
            shell::ShowMessage(this, QStringLiteral("合并成功"), QStringLiteral("提示"), shell::MsgIcon::Information);
            LogQuietly(QStringLiteral("库存合并"), old,
                       QStringList{target.PModel, target.PProductor, target.PProductDate, target.PPackage,
                                   QString::fromStdString(rd::FloatToText(target.PQuantity)),
                                   QString::fromStdString(rd::FloatToText(target.PCostPrice)),
                                   QString::fromStdString(rd::FloatToText(target.PPrice)), target.StoreLocation,
                                   target.PMemo, target.CompanyCode, target.Packaging, target.Marking}
                           .join(QLatin1Char(',')),
                       1);
        } else {
            shell::ShowMessage(this, QStringLiteral("合并失败\n") + error, QStringLiteral("提示"),
                               shell::MsgIcon::Warning);
        }
    }
    actStockQryExecute();
}

void TStockQryForm::actSplitStockExecute() {
    if (!HasRows()) return;
    const QList<int> rows = GridStock->SelectedRows();
    if (rows.size() != 1) {
        shell::ShowMessage(this, QStringLiteral("一次只能拆分一条库存"), QStringLiteral("提示"),
                           shell::MsgIcon::Information);
        return;
    }
    const int row = rows.first();
    Tfrm_stocksplit dialog(ReshapeCells(*qrystock, row), this);
    if (shell::RunModal(&dialog) != QDialog::Accepted) return;
    QString error;
    // The new rows and the lowering of the source go together: a source
    // deleted meanwhile leaves no new rows behind.
    if (!SendBatch(SplitStatements(dialog.Targets(), StockTake{StockIdOf(*qrystock, row), dialog.Taken()}), &error)) {
        shell::ShowMessage(this, QStringLiteral("库存拆分失败\n") + error, QStringLiteral("提示"),
                           shell::MsgIcon::Warning);
        return;
    }
    const QStringList c = dialog.SourceCells();
    LogQuietly(QStringLiteral("库存拆分"),
               c.mid(0, 4).join(QLatin1Char(',')) + QStringLiteral(", ") + c.mid(4, 4).join(QLatin1Char(',')) +
                   QStringLiteral(", ") + c.mid(8, 4).join(QLatin1Char(',')),
               dialog.LogPieces(), 0);
    actStockQryExecute();
}

void TStockQryForm::actUnicStockExecute() {
    TCleanMergeFrm dialog(this);
    if (shell::RunModal(&dialog) != QDialog::Accepted) return;
    QString error;
    if (!SendBatch(UnifyStatements(dialog.KeyColumns()), &error))
        shell::ShowMessage(this, QStringLiteral("整理失败\n") + error, QStringLiteral("提示"), shell::MsgIcon::Warning);
    else
        LogQuietly(QStringLiteral("整理库存"), QString(), QStringLiteral("条件:;") + dialog.CaptionText(), 0);
}

// ---- replace and movement -----------------------------------------------------------------------

void TStockQryForm::ActReplaceExecute() {
    QList<QPair<QString, QString>> columns;
    for (const QString& field : GridStock->VisibleFields())
        if (IsStockColumn(field) && MaySeeColumn(field)) columns << qMakePair(GridStock->ColumnTitle(field), field);
    TBatchReplacefrm dialog(columns, this);
    dialog.Ftablename = QStringLiteral("stock");
    dialog.send = [this](const QString& sql, QString* error) { return SendBatch({sql}, error); };
    shell::RunModal(&dialog);
}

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
        line.companyCode = MaySeeColumn(QStringLiteral("CompanyCode")) ? f("CompanyCode") : QString();
        line.quantity = FieldNumber(*qrystock, row, QStringLiteral("PQuantity"));
        line.unitPrice =
            MaySeeColumn(QStringLiteral("PPrice")) ? FieldNumber(*qrystock, row, QStringLiteral("PPrice")) : 0;
        line.fromLocation = f("StoreLocation");
        line.remark = f("Description");
        lines << line;
    }
    TLiuaddform dialog(lines, this);
    dialog.send = [this](const QStringList& batch, QString* error) { return SendBatch(batch, error); };
    dialog.loadCustomers = [this] { GetAllCustomer(); };
    shell::RunModal(&dialog);
}

// ---- export -----------------------------------------------------------------------------------------

void TStockQryForm::actqryOutputStockExecute() {
    if (!HasRows()) return;
    QString file = askExportFile
                       ? askExportFile()
                       : QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("CSV文件|*.csv"));
    if (file.isEmpty()) return;
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.size() + 1 <= 2) file += QStringLiteral(".CSV");
    ApplyColumnRights();
    QString error;
    const std::optional<QStringList> lines = GridStock->ExportCsv(file, &error);
    if (!lines) {
        shell::ShowMessage(this, QStringLiteral("导出失败：") + error, QStringLiteral("提示"), shell::MsgIcon::Warning);
        return;
    }
    LogQuietly(QStringLiteral("导出库存"), QString(), lines->join(QStringLiteral("\r\n")), 0);
    shell::ShowMessage(this, QStringLiteral("导出完毕"), QStringLiteral("提示"), shell::MsgIcon::Information);
}

// ---- documents --------------------------------------------------------------------------------------

void TStockQryForm::OpenDocument(const QString& windowClass) {
    if (!HasRows() || !shell::ModuleRegistry::IsRegistered(windowClass)) return;
    std::unique_ptr<QWidget> window(shell::ModuleRegistry::Create(windowClass));
    if (!window) return;
    const QList<int> rows = GridStock->SelectedRows();
    const bool inquiry =
        windowClass.startsWith(QLatin1String("TQuote")) || windowClass.startsWith(QLatin1String("Tquote"));
    if (inquiry) {
        auto* grid = window->findChild<TExcelGrid*>(QStringLiteral("quotegrid"));
        if (grid) {
            grid->SetRowCount(0);
            for (int row : rows) {
                const int r = grid->AddRow();
                auto f = [&](const char* field) { return FieldText(*qrystock, row, QLatin1String(field)); };
                grid->SetCellText(0, r, f("PModel"));
                grid->SetCellText(1, r, QStringLiteral("1"));
                grid->SetCellText(2, r, f("PProductor"));
                grid->SetCellText(3, r, f("PPackage"));
                grid->SetCellText(4, r, f("PProductDate"));
                grid->SetCellText(6, r, MaySeeColumn(QStringLiteral("PPrice")) ? f("PPrice") : QString());
            }
            if (grid->RowCount() == 0) grid->AddRow();
        }
    } else {
        QMetaObject::invokeMethod(window.get(), "ClearAllData");
        for (int row : rows) {
            QVariantMap line;
            for (const QString& field : {"StockID", "PModel", "PProductor", "PPackage", "PProductDate", "Packaging",
                                         "StoreLocation", "Marking", "PQuantity", "Punit", "Weight", "PCostPrice",
                                         "PPrice", "CompanyCode", "PMemo", "Description", "Description2"})
                if (MaySeeColumn(field)) line.insert(field, FieldText(*qrystock, row, field));
            QMetaObject::invokeMethod(window.get(), "AddStockLine", Q_ARG(QVariantMap, line));
        }
    }
    window->setProperty("opertype", QStringLiteral("OTAdd"));
    shell::RunModal(window.get());
}

void TStockQryForm::ShowSupplier() {
    if (!HasRows()) return;
    const QString code = FieldText(*qrystock, GridStock->CurrentRow(), QStringLiteral("CompanyCode"));
    if (code.trimmed().isEmpty()) return;
    if (!MaySeeColumn(QStringLiteral("CompanyCode"))) {
        shell::ShowMessage(this, QStringLiteral("您没有查看供应商资料的权限"), QStringLiteral("警告"),
                           shell::MsgIcon::Warning);
        return;
    }
    std::unique_ptr<QWidget> window(shell::ModuleRegistry::Create(QStringLiteral("TCustomerEditFrm")));
    if (!window) return;
    window->setProperty("ModiType", 2);
    window->setProperty("CustomType", 2);
    QMetaObject::invokeMethod(window.get(), "ClearallText");
    QMetaObject::invokeMethod(window.get(), "LoadCustomerByCode", Q_ARG(QString, code));
    shell::RunModal(window.get());
}

static shell::ModuleRegistration registration(QStringLiteral("TStockQryForm"),
                                              [](QWidget* owner) { return new TStockQryForm(owner); });
