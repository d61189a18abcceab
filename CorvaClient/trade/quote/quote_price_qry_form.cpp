/*
 * Builds the query window for price inquiries and the offers made on them, and runs the actions on
 * the listed rows. A search fills one master dataset, which is bound either to the summary grid
 * with a fold-out offer panel or to a flat grid with a line per offer. The offer panel has its own
 * dataset, filled for the current inquiry. Actions address rows by zero-based number through
 * TextAt, which moves the master's record position, so a value should be read right after its
 * seek. Cell text passes through ShownText, where parties of other users are hidden at display
 * time while the datasets keep the real values.
 */
#include "CorvaClient/trade/quote/quote_price_qry_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/documents/order_rules.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/query/entry_opener.h"
#include "CorvaClient/trade/quote/quote_again_frm.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

TListGridColumn Col(const char* field, const char* title) {
    return TListGridColumn{QLatin1String(field), QString::fromUtf8(title)};
}

QList<TListGridColumn> SummaryColumns() {
    QList<TListGridColumn> c = {Col("Finished", "状态"),       Col("PModel", "型号"),     Col("PProductor", "品牌"),
                                Col("PProductDate", "年份"),   Col("PPackage", "封装"),   Col("huoqi", "货期"),
                                Col("PQuantity", "订量"),      Col("ExpectPrice", "期望价"), Col("CompanyCode", "询价编码"),
                                Col("Linkman", "询价人"),      Col("Phone", "询价联系电话"), Col("OrderLevel", "评级"),
                                Col("AddUserName", "创建人"),  Col("CreateTime", "建立时间"), Col("Remark", "备注"),
                                Col("Description", "描述一"), Col("Description2", "描述二")};
    // The index is a position in the list above: 13 is CreateTime, counting Finished as 0.
    // Inserting or removing a column before it moves the date format to a different column.
    c[13].format = QStringLiteral("yyyy-mm-dd");
    return c;
}

QList<TListGridColumn> OfferColumns() {
    return {Col("baocmpcode", "报价公司编码"), Col("baolinkman", "报价人"), Col("baophone", "报价联系电话"),
            Col("addtime", "报价时间"),       Col("quoteprice", "报价"),   Col("Addusername", "操作员"),
            Col("Remark", "备注")};
}

QList<TListGridColumn> DetailedColumns() {
    return {Col("Finished", "状态"),        Col("PModel", "型号"),         Col("PProductor", "品牌"),
            Col("PProductDate", "年份"),    Col("PPackage", "封装"),       Col("huoqi", "货期"),
            Col("PQuantity", "订量"),       Col("ExpectPrice", "期望价"),  Col("CompanyCode", "询价编码"),
            Col("Linkman", "询价人"),       Col("Phone", "询价电话"),      Col("OrderLevel", "评级"),
            Col("AddUserName", "创建人"),   Col("baocmpcode", "报价编码"), Col("baolinkman", "报价人"),
            Col("baophone", "报价联系电话"), Col("addtime", "报价时间"),    Col("quoteprice", "报价"),
            Col("Remark", "备注"),          Col("UpdateTime", "更新时间"), Col("Description", "描述一"),
            Col("Description2", "描述二")};
}

// Compares without regard to case because the same database field is spelled differently across
// the queries and column lists, for example BaoPhone and baophone.
bool IsOneOf(const QString& field, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (field.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Draws the text that the window decides a user may see.
class MaskDelegate : public QStyledItemDelegate {
public:
    using Shown = std::function<QString(int row, const QString& field, const QString& text)>;
    // The view is passed as the QObject parent, so it deletes the delegate and callers keep no
    // pointer to it.
    MaskDelegate(TListGrid* grid, Shown shown) : QStyledItemDelegate(grid->View()), grid_(grid), shown_(std::move(shown)) {}

protected:
    // The base class must run first: it fills option->text from the model, and that text is then
    // handed to the callback and replaced by its answer. The model itself is not changed, so code
    // reading the model or the dataset directly still gets the unmasked value.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = shown_(index.row(), grid_->Model()->fieldName(index.column()), option->text);
    }

private:
    TListGrid* grid_;
    Shown shown_;
};

QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

// User type 1 passes every check made through here. Other users need the key in GridColumnList,
// matched without regard to case.
bool Granted(const char* key) {
    return CurrentUserType == 1 || GridColumnList.contains(QLatin1String(key), Qt::CaseInsensitive);
}

}  // namespace

// One table serves both Describe and BuildActions, so the described and the built actions cannot
// drift apart. An entry with open names the window class to open, while one with run calls a
// method of this form. The names must match those BuildActions lists for the tool bar.
const querykit::ActionTable<TQuotePriceQryForm>& TQuotePriceQryForm::Actions() {
    using F = TQuotePriceQryForm;
    static const querykit::ActionTable<F> table = {
        {.name = "actquoteMine", .caption = "记录我的询价", .tag = 1, .windowClass = "TquotemypriceFrm",
         .open = &F::actquoteMineExecute},
        {.name = "actquoteCustom", .caption = "记录客户询价", .tag = 1, .windowClass = "TQuotePriceInputFrm",
         .open = &F::actquoteMineExecute},
        {.name = "actsellorder", .caption = "生成销售单", .tag = 1, .run = &F::actsellorderExecute,
         .windowClass = "TOrder_AddSellForm"},
        {.name = "actquotedelete", .caption = "删除询价", .tag = 1, .run = &F::actquotedeleteExecute},
        {.name = "actbao", .caption = "报价", .tag = 1, .run = &F::actbaoExecute},
        {.name = "actedit", .caption = "修改", .tag = 1, .run = &F::acteditExecute},
    };
    return table;
}

// Static, so the window can be described without creating one. It uses the same column functions
// as BuildGrids; the grid names are repeated there as literals and have to be changed in both
// places.
modules::WindowDescription TQuotePriceQryForm::Describe() {
    return {QStringLiteral("TQuotePriceQryForm"), QStringLiteral("询报价查询"), querykit::DescribeActions(Actions()),
            {querykit::DescribeGrid("quotegrid", SummaryColumns()), querykit::DescribeGrid("baogrid", OfferColumns()),
             querykit::DescribeGrid("detailgrid", DetailedColumns())}};
}

// The order matters. Both queries must exist before BuildGrids binds and captures them, the layout
// must exist before the Build methods cast and extend it, and BuildActions needs baogrid from
// BuildGrids. The order of the calls is also the order from top to bottom on screen.
TQuotePriceQryForm::TQuotePriceQryForm(QWidget* parent)
    : TQueryForm(QStringLiteral("TQuotePriceQryForm"), QStringLiteral("询报价查询"), parent) {
    qryquoteMaster = GetAnQuery(QStringLiteral("qryquoteMaster"));
    qryquotedetail = GetAnQuery(QStringLiteral("qryquotedetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildFilterBar();
    BuildGrids();
    BuildActions();
}

TQuotePriceQryForm::~TQuotePriceQryForm() {
    // The grids are child widgets, which the QWidget destructor deletes after this body has run.
    // They are detached before the datasets close so that they are not left showing records of a
    // closed query.
    for (TListGrid* g : {quotegrid, baogrid, detailgrid}) g->SetDataSet(nullptr);
    qryquoteMaster->Close();
    qryquotedetail->Close();
}

// Shared by both recording actions; the window class passed in decides which entry form opens, in
// add mode.
void TQuotePriceQryForm::actquoteMineExecute(const QString& windowClass) {
    querykit::OpenEntry(windowClass, OTAdd);
}

void TQuotePriceQryForm::BuildFilterBar() {
    auto* bar = new QWidget(this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(2, 2, 2, 2);
    auto edit = [bar](const char* name) {
        auto* e = new QLineEdit(bar);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtproduct = edit("edtproduct");
    // SearchOf passes the bare index of this and the other fixed lists, and QuoteWhere switches on
    // those numbers: 0 model, 1 brand, 2 package, 3 year. Reordering or inserting an item changes
    // what is searched unless the SQL side changes too.
    cbbproducttype = Choice(bar, "cbbproducttype", {"型号", "品牌", "封装", "年份"});
    // This range of 30 days is the starting value; BeforeFormShow narrows it to 7 days the first
    // time it runs.
    date1 = new QDateEdit(QDate::currentDate().addDays(-30), bar);
    date1->setObjectName(QStringLiteral("date1"));
    date2 = new QDateEdit(QDate::currentDate(), bar);
    date2->setObjectName(QStringLiteral("date2"));
    for (QDateEdit* d : {date1, date2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    cbbcreator = Choice(bar, "cbbcreator", {"全部"});
    // Index 1 becomes Finished=1 and index 2 covers the rest, including inquiries whose Finished
    // is null.
    cbbstatus = Choice(bar, "cbbstatus", {"全部", "已报价", "未报价"});
    // Indexes 1 and 2 equal the stored quotetype values, the same ones acteditExecute uses to
    // choose the entry window.
    cbbtype = Choice(bar, "cbbtype", {"全部", "客户询价", "我的询价"});
    edtobject = edit("edtobject");
    cbbobjecttype = Choice(bar, "cbbobjecttype", {"询价编码", "询价人", "询价电话"});
    edtremark = edit("edtremark");
    cbbremarktype = Choice(bar, "cbbremarktype", {"备注", "描述一", "描述二"});
    btnqry = new QPushButton(QStringLiteral("查询"), bar);
    btnqry->setObjectName(QStringLiteral("btnqry"));
    chkdetail = new QCheckBox(QStringLiteral("显示详细信息"), bar);
    chkdetail->setObjectName(QStringLiteral("chkdetail"));
    int col = 0;
    // col is captured by reference and runs on from call to call; a label takes one cell and its
    // control the next. In row 0 the product label lands in column 0, its edit in column 1 and the
    // kind list in column 2. An empty label uses no cell. col has to be reset before the next row
    // starts.
    auto place = [&](const QString& label, QWidget* w, int row) {
        if (!label.isEmpty()) grid->addWidget(new QLabel(label, bar), row, col++);
        grid->addWidget(w, row, col++);
    };
    place(QStringLiteral("产品："), edtproduct, 0);
    place(QString(), cbbproducttype, 0);
    place(QStringLiteral("日期："), date1, 0);
    place(QStringLiteral("至"), date2, 0);
    place(QStringLiteral("创建人："), cbbcreator, 0);
    place(QStringLiteral("状态："), cbbstatus, 0);
    col = 0;
    place(QStringLiteral("询报价类型："), cbbtype, 1);
    place(QStringLiteral("询价对象："), edtobject, 1);
    place(QString(), cbbobjecttype, 1);
    place(QString(), edtremark, 1);
    place(QString(), cbbremarktype, 1);
    place(QString(), btnqry, 1);
    place(QString(), chkdetail, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    connect(btnqry, &QPushButton::clicked, this, &TQuotePriceQryForm::btnqryClick);
    // Switching the view repeats the query, because the two views need different selects and not
    // just a different grid. Code that changes the box without wanting a search must block its
    // signals, as loadonequote does.
    connect(chkdetail, &QCheckBox::toggled, this, &TQuotePriceQryForm::btnqryClick);
    for (QLineEdit* e : {edtproduct, edtobject, edtremark})
        connect(e, &QLineEdit::returnPressed, this, [this] {
            // Return does the same as the button, so it also respects the button being disabled.
            if (btnqry->isEnabled()) btnqryClick();
        });
}

QString TQuotePriceQryForm::ShownText(TListGrid* grid, int row, const QString& field, const QString& text) const {
    // User type 1 sees the plain text. The range test also protects the seek below, since a view
    // may ask for a row that the dataset does not hold.
    if (CurrentUserType == 1 || !grid->DataSet() || row < 0 || row >= grid->DataSet()->RecordCount()) return text;
    TClientDataSet* ds = grid->DataSet();
    // Grid rows count from 0 and records from 1. The seek moves the shared dataset although the
    // method is const, so painting can change the current record between two statements that let
    // the event loop run, such as around a message box.
    ds->SetRecNo(row + 1);
    // In baogrid AddUserID is the creator of the offer, not of the inquiry, so the inquiry test is
    // skipped there. The other two grids show inquiry rows, where AddUserID is the inquiry's
    // creator.
    const bool offerGrid = grid == baogrid;
    if (!offerGrid && IsOneOf(field, {"CompanyCode", "Phone", "Linkman"}) && !Granted("Otherxundetail") &&
        models::IntOf(*ds, "AddUserID") != CurrentUserId)
        return QString();
    // The offering party is masked by the offer's creator, read from AddUserID in baogrid and from
    // baoUserID in the detailed grid. Say user 7 without either grant sees a detailed row with
    // AddUserID 7 and baoUserID 9: Linkman is shown, baophone becomes ***.
    if (grid != quotegrid && IsOneOf(field, {"baocmpcode", "baophone", "baolinkman"}) && !Granted("Otherbaodetail")) {
        const QString owner = models::TextOf(*ds, offerGrid ? "AddUserID" : "baoUserID");
        // In the detailed view an inquiry without offers has no baoUserID because of the left
        // join. Its empty owner is let through, so the empty cells stay empty and do not show ***.
        if (!owner.isEmpty() && owner.toInt() != CurrentUserId) return QStringLiteral("***");
    }
    return text;
}

QString TQuotePriceQryForm::ShownText(TListGrid* grid, int row, const QString& field) const {
    // A field with no column in the grid starts from an empty text; otherwise the model's display
    // text is used, which is what the delegate would start from.
    const int col = grid->Model()->columnOf(field);
    return ShownText(grid, row, field, col < 0 ? QString() : grid->Model()->index(row, col).data().toString());
}

void TQuotePriceQryForm::BuildGrids() {
    quotegrid = AddGrid("quotegrid", SummaryColumns(), nullptr, QStringLiteral("Quotepriceqry"));
    quotegrid->SetAlternateColor(ColorFromValue(0xFFEDC8));
    quotegrid->SetRowBackground([this](int row) {
        // Guards the seek against rows asked for after the dataset has shrunk or closed.
        if (row >= qryquoteMaster->RecordCount()) return QColor();
        qryquoteMaster->SetRecNo(row + 1);
        // Compares with the text that the SQL status expression produces, not with the stored
        // number. Unfinished inquiries get the special color, and finished ones return an invalid
        // QColor, which sets none.
        return models::TextOf(*qryquoteMaster, "Finished") == QStringLiteral("已完成") ? QColor()
                                                                                       : ColorFromValue(0x8080FF);
    });
    baogrid = AddGrid("baogrid", OfferColumns(), nullptr, QStringLiteral("QuotepriceDetailqry"));
    baogrid->SetAlternateColor(ColorFromValue(0xFFEDC8));
    baogrid->SetDataSet(qryquotedetail);
    // 138 is the normal height of the offer panel; LoadOffers switches between this and 180 by the
    // number of offers.
    quotegrid->SetDetailHeight(138);
    quotegrid->SetDetailPanel(baogrid);
    detailgrid = AddGrid("detailgrid", DetailedColumns(), nullptr, QStringLiteral("Quotepriceqrydetail"));
    detailgrid->hide();
    // g is captured by value, so each delegate keeps its own grid. ShownText needs it to know
    // which dataset to read and which masking rules apply.
    for (TListGrid* g : {quotegrid, baogrid, detailgrid})
        g->View()->setItemDelegate(new MaskDelegate(g, [this, g](int row, const QString& field, const QString& text) {
            return ShownText(g, row, field, text);
        }));
    static_cast<QVBoxLayout*>(layout())->addWidget(quotegrid, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(detailgrid, 1);
    connect(quotegrid, &TListGrid::detailOpened, this, &TQuotePriceQryForm::LoadOffers);
    // With the panel open, moving to another inquiry reloads its offers. With it closed nothing is
    // fetched, and detailOpened triggers the load later.
    connect(quotegrid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (quotegrid->IsDetailOpen()) LoadOffers();
    });
}

void TQuotePriceQryForm::BuildActions() {
    AddActions(Actions());
    QToolBar* bar = AddToolBar({"actquoteMine", "actquoteCustom", "actsellorder", "actquotedelete", "actbao", "actedit"});
    bar->setObjectName(QStringLiteral("ActionBar"));
    // Each offer's 备注 cell carries the button that deletes it.
    baogrid->SetColumnButtons(QStringLiteral("Remark"), {QStringLiteral("×")});
    connect(baogrid, &TListGrid::cellButtonClicked, this, [this](const QString& field) {
        if (field.compare(QLatin1String("Remark"), Qt::CaseInsensitive) == 0) DeleteOffer();
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TQuotePriceQryForm::BeforeFormShow() {
    // The defaults are set once per window. A later call returns here, so the creator and the
    // dates the user has chosen survive hiding and showing the window again.
    if (shown_) return;
    shown_ = true;
    modules::FillUserChoice(*this, cbbcreator, QStringLiteral("全部"));
    date1->setDate(QDate::currentDate().addDays(-7));
    date2->setDate(QDate::currentDate());
}

// ---- query ----------------------------------------------------------------------------------------

quote::QuoteSearch TQuotePriceQryForm::SearchOf() const {
    quote::QuoteSearch s;
    s.productKind = cbbproducttype->currentIndex();
    s.productText = edtproduct->text();
    // Index 0 is the entry for all creators. It is passed on as an empty text, which the SQL side
    // takes as no creator filter.
    s.creator = cbbcreator->currentIndex() > 0 ? cbbcreator->currentText() : QString();
    s.from = date1->date();
    s.to = date2->date();
    s.status = cbbstatus->currentIndex();
    s.remarkKind = cbbremarktype->currentIndex();
    s.remarkText = edtremark->text();
    s.quoteType = cbbtype->currentIndex();
    s.objectKind = cbbobjecttype->currentIndex();
    s.objectText = edtobject->text();
    s.detailed = chkdetail->isChecked();
    // Without this right the query itself is limited to rows where the user created the inquiry or
    // the joined offer. That is separate from the masking in ShownText, which hides single cells
    // of the rows returned.
    s.seeOthers = CurrentUserType == 1 || Granted("OtherOperateQuotePrice");
    s.userId = CurrentUserId;
    return s;
}

// Both list grids display qryquoteMaster, so a row number taken from the grid returned here can be
// used directly with TextAt.
TListGrid* TQuotePriceQryForm::ShownGrid() const {
    return chkdetail->isChecked() ? detailgrid : quotegrid;
}

void TQuotePriceQryForm::btnqryClick() {
    const bool detailed = chkdetail->isChecked();
    try {
        qryquoteMaster->Close();
        QuerySql(quote::QuoteListSql(SearchOf()), qryquoteMaster);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    // The two views share one dataset, and just the visible grid is bound to it. The hidden one is
    // detached so that it does not follow records selected for the other layout.
    quotegrid->SetDataSet(detailed ? nullptr : qryquoteMaster);
    detailgrid->SetDataSet(detailed ? qryquoteMaster : nullptr);
    detailgrid->setVisible(detailed);
    quotegrid->setVisible(!detailed);
    // An open panel would still show the offers of a row from the previous result.
    quotegrid->CloseDetail();
}

void TQuotePriceQryForm::loadonequote(const QString& quoteguid, bool disp) {
    // Unchecking the box would otherwise fire toggled and run the filter search before the single
    // inquiry is loaded. The summary view is forced because OneQuoteSql is meant for the summary
    // columns.
    chkdetail->blockSignals(true);
    chkdetail->setChecked(false);
    chkdetail->blockSignals(false);
    try {
        qryquoteMaster->Close();
        QuerySql(quote::OneQuoteSql(quoteguid), qryquoteMaster);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    quotegrid->SetDataSet(qryquoteMaster);
    detailgrid->hide();
    quotegrid->show();
    show();
    quotegrid->View()->setFocus();
    // The offer dialog still goes through the checks of actbaoExecute, so an unknown GUID ends
    // quietly on its HasRows test and an inquiry of another user can be refused.
    if (!disp) actbaoExecute();
}

void TQuotePriceQryForm::LoadOffers() {
    // Closing comes before the tests so that the offers of the previous inquiry are gone even when
    // one of the returns below is taken.
    qryquotedetail->Close();
    if (!HasRows() || chkdetail->isChecked()) return;
    // Without a current row TextAt yields an empty text, which fails the status test below, so no
    // query is sent.
    const int row = quotegrid->CurrentRow();
    // Only an inquiry with offers has any to show.
    if (TextAt(row, "Finished") != QStringLiteral("已完成")) return;
    try {
        QuerySql(quote::OffersSql(TextAt(row, "QuotePriceGUID")), qryquotedetail);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return;
    }
    baogrid->SetDataSet(qryquotedetail);
    // Ten offers keep the height of 138, eleven raise it to 180.
    quotegrid->SetDetailHeight(qryquotedetail->RecordCount() > 10 ? 180 : 138);
}

bool TQuotePriceQryForm::HasRows() const {
    // RecordCount is asked only once the dataset is known to be open. The actions call this first,
    // as the master is closed before the first search and after a failed one.
    return qryquoteMaster->Active() && qryquoteMaster->RecordCount() > 0;
}

// Reads one field of a zero-based row and leaves the master on that record. A row outside the
// result, such as -1 for no selection, gives an empty text, which toInt turns into 0 at the
// callers that expect a number.
QString TQuotePriceQryForm::TextAt(int row, const char* field) const {
    if (row < 0 || row >= qryquoteMaster->RecordCount()) return {};
    qryquoteMaster->SetRecNo(row + 1);
    return models::TextOf(*qryquoteMaster, field);
}

bool TQuotePriceQryForm::MayWorkOnCurrent() {
    const int row = ShownGrid()->CurrentRow();
    // The rule itself is in quote::MayWorkOn. This method adds the warning, so callers just return
    // on false without a message of their own.
    if (quote::MayWorkOn(TextAt(row, "AddUserID").toInt(), CurrentUserId, CurrentUserType == 1,
                         Granted("OtherOperateQuotePrice")))
        return true;
    modules::ShowMessage(this, QStringLiteral("只能操作自己添加的询价记录"), QStringLiteral("警告"),
                         modules::MsgIcon::Warning);
    return false;
}

// ---- actions -----------------------------------------------------------------------------------------

void TQuotePriceQryForm::actbaoExecute() {
    if (!HasRows() || !MayWorkOnCurrent()) return;
    const int row = ShownGrid()->CurrentRow();
    TQuoteAgainFrm dialog;
    // The dialog identifies the inquiry by GUID and not by row. It lives on the stack, so its
    // fields can still be read after RunModal for the log entry.
    dialog.quotepriceGuid = TextAt(row, "QuotePriceGUID");
    dialog.quotetype = TextAt(row, "quotetype").toInt();
    modules::RunModal(&dialog);
    if (dialog.modalResult != QDialog::Accepted) return;
    // By now the dialog has been accepted. A failure to write the log is therefore noted in the
    // daily log and not reported as if the offer had failed.
    try {
        AddLog(QStringLiteral("添加报价"), QString(),
               QStringLiteral("型号:") + TextAt(row, "PModel") + QStringLiteral(" 品牌:") + TextAt(row, "PProductor") +
                   QStringLiteral(" 询价编码:") + TextAt(row, "CompanyCode") + QStringLiteral(" 联系人:") +
                   TextAt(row, "Linkman") + QStringLiteral(" 报价:") + dialog.edtprice->text() +
                   QStringLiteral(" 备注:") + dialog.edtremark->text(),
               1);
    } catch (const std::exception& e) {
        WriteDailyLog(e.what());
    }
}

void TQuotePriceQryForm::acteditExecute() {
    if (!HasRows() || !MayWorkOnCurrent()) return;
    const int row = ShownGrid()->CurrentRow();
    const int type = TextAt(row, "quotetype").toInt();
    // A quotetype other than 1 or 2 has no entry window here, so nothing opens. Type 1 is a
    // customer's inquiry and type 2 one's own.
    if (type != 1 && type != 2) return;
    const QString windowClass = type == 1 ? QStringLiteral("TQuotePriceInputFrm") : QStringLiteral("TquotemypriceFrm");
    const bool own = type == 2;
    // Both windows use the same three control names but with different content: the asking
    // customer for type 1, the offering party for type 2.
    const QList<std::pair<const char*, const char*>> header = {{"lbllinkman", own ? "BaoLinkMan" : "Linkman"},
                                                               {"lbltel", own ? "BaoPhone" : "Phone"},
                                                               {"edtcode", own ? "BaoCmpCode" : "CompanyCode"}};
    QStringList cells;
    // The values travel as a plain list, so their position is their meaning. SetInquiryRow in the
    // entry windows depends on this order, and a field cannot be added or moved here alone.
    for (const char* f : {"PModel", "PQuantity", "PProductor", "PPackage", "PProductDate", "ExpectPrice", "QuotePrice",
                          "Remark", "huoqi", "OrderLevel", "Description", "Description2"})
        cells << TextAt(row, f);
    const QString guid = TextAt(row, "QuotePriceGUID");
    // In the detailed view this is the offer of the selected line; in the summary view it is the
    // inquiry's lowest BaoID. An inquiry without offers gives an empty text and thus 0.
    const int offer = TextAt(row, "BaoID").toInt();
    QList<std::pair<const char*, QString>> shown;
    // Everything is read out before the entry opens, so the callback works on copies and does not
    // depend on the record position of the master.
    for (const auto& [control, field] : header) shown.append({control, TextAt(row, field)});
    // An inquiry is changed by its own GUID and offer, not by a stored load.
    querykit::OpenEntry(windowClass, OTmodi, {}, [&](QWidget& entry) {
        entry.setProperty("currentguid", guid);
        entry.setProperty("baoid", offer);
        // A control the window lacks is skipped without an error.
        for (const auto& [control, text] : shown)
            if (auto* edit = entry.findChild<QLineEdit*>(QLatin1String(control))) edit->setText(text);
        // ClearRows and SetInquiryRow are called by name through the meta-object system. Renaming
        // them in the entry windows still compiles here, but the call then fails at run time.
        QMetaObject::invokeMethod(&entry, "ClearRows");
        QMetaObject::invokeMethod(&entry, "SetInquiryRow", Q_ARG(QStringList, cells));
    });
}

void TQuotePriceQryForm::actquotedeleteExecute() {
    if (!HasRows()) return;
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除该询价及它的所有报价记录吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const QList<int> rows = ShownGrid()->SelectedRows();
    // Ownership is checked for the whole selection before any statement is built, so one foreign
    // inquiry stops the entire deletion. Unlike editing, OtherOperateQuotePrice does not help
    // here: apart from user type 1, the creator alone may delete.
    if (CurrentUserType != 1)
        for (int row : rows)
            if (TextAt(row, "AddUserID").toInt() != CurrentUserId) {
                modules::ShowMessage(this, QStringLiteral("只能删除自己添加的询报价记录"), QStringLiteral("警告"),
                                     modules::MsgIcon::Warning);
                return;
            }
    QStringList batch;
    QString log;
    QStringList done;
    for (int row : rows) {
        const QString guid = TextAt(row, "QuotePriceGUID");
        // Selecting three detailed lines of one inquiry gives one pair of delete statements and
        // one log entry, not three.
        if (done.contains(guid)) continue;  // the detailed view lists an inquiry once per offer
        done << guid;
        batch << quote::DeleteQuoteBatch(guid);
        log += QStringLiteral("型号:") + TextAt(row, "PModel") + QStringLiteral(" 品牌:") + TextAt(row, "PProductor") +
               QStringLiteral(" 询价编码:") + TextAt(row, "CompanyCode") + QStringLiteral(" 联系人:") +
               TextAt(row, "Linkman") + QStringLiteral(" 记录时间:") + TextAt(row, "CreateTime") + QLatin1Char(';');
    }
    // Nothing selected means nothing to send, even though the question was answered with OK.
    if (batch.isEmpty()) return;
    // The deletions of all selected inquiries go out together with one log record, and the search
    // is then repeated with the current filters.
    records::GuardedBatch(batch).Log(QStringLiteral("删除询价记录"), log, QString(), records::LogDelete).Send(*this);
    btnqryClick();
}

void TQuotePriceQryForm::DeleteOffer() {
    if (!qryquotedetail->Active() || qryquotedetail->RecordCount() == 0 || !HasRows()) return;
    const int row = quotegrid->CurrentRow();
    const int offerRow = baogrid->CurrentRow();
    // Owner and id are copied right after the seek. The message boxes below let the grid repaint,
    // and ShownText then moves this dataset to other records.
    qryquotedetail->SetRecNo(offerRow + 1);
    const int offerOwner = models::IntOf(*qryquotedetail, "AddUserID");
    const QString baoId = models::TextOf(*qryquotedetail, "baoID");
    // Either owner may delete: with an offer by user 9 on an inquiry of user 7, both 7 and 9 pass,
    // while user 8 is refused unless of type 1.
    if (CurrentUserType != 1 && offerOwner != CurrentUserId && TextAt(row, "AddUserID").toInt() != CurrentUserId) {
        modules::ShowMessage(this, QStringLiteral("只能删除自己的报价！"), QStringLiteral("错误"),
                             modules::MsgIcon::Error);
        return;
    }
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除该报价吗？"), QStringLiteral("请问"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    const QString guid = TextAt(row, "QuotePriceGUID");
    // The offer and, when it was the last, the inquiry's status: one batch.
    if (!records::GuardedBatch(
             {QStringLiteral("delete from QuoteBao where baoID=") + baoId, quote::ReopenWhenNoOfferSql(guid)})
             .Send(*this))
        return;
    // Reached after a successful batch; on failure the panel keeps the offers it was showing.
    LoadOffers();
}

void TQuotePriceQryForm::actsellorderExecute() {
    if (!HasRows()) return;
    // The lines are read before the entry opens: a failed read opens none.
    QString code;
    QList<QVariantMap> lines;
    // One helper query serves both lookups of each line in turn. It is closed before each reuse
    // and on both ways out of the loop.
    TClientDataSet* tmp = GetAnQuery(QStringLiteral("tmpqry"));
    try {
        for (int row : ShownGrid()->SelectedRows()) {
            // The first selected row with a non-blank customer code supplies the order's header;
            // the codes of later rows are not looked at.
            if (code.trimmed().isEmpty()) code = TextAt(row, "CompanyCode");
            QVariantMap line{{"Pmodel", TextAt(row, "PModel")}, {"Pquantity", TextAt(row, "PQuantity")}};
            tmp->Close();
            QuerySql(quote::StockForQuoteSql(TextAt(row, "PModel"), TextAt(row, "PProductor"), TextAt(row, "PPackage"),
                                             TextAt(row, "PProductDate")),
                     tmp);
            // A stock match supplies brand, package, date code, storage data and prices; without
            // one the line falls back to what the inquiry itself says. Model and quantity come
            // from the inquiry in both cases.
            if (tmp->RecordCount() > 0) {
                for (const char* f : {"Pproductor", "Ppackage", "PproductDate", "Packaging", "StoreLocation", "Marking",
                                      "Companycode"})
                    line.insert(QLatin1String(f), models::TextOf(*tmp, f));
                line.insert(QStringLiteral("Pcostprice"), documents::NumberText(models::FloatOf(*tmp, "pcostprice")));
                line.insert(QStringLiteral("Pprice"), documents::NumberText(models::FloatOf(*tmp, "pprice")));
                // The stock price is a provisional selling price, which an offer replaces further
                // down.
                line.insert(QStringLiteral("PSellprice"), documents::NumberText(models::FloatOf(*tmp, "pprice")));
            } else {
                for (const char* f : {"PProductor", "PPackage", "PProductDate"})
                    line.insert(QLatin1String(f), TextAt(row, f));
            }
            tmp->Close();
            QuerySql(quote::LatestOfferSql(TextAt(row, "QuotePriceGUID")), tmp);
            // This has to follow the stock block, because insert overwrites the key. With a stock
            // price of 2.5 and a latest offer of 2.2 the line keeps Pprice 2.5 and gets PSellprice
            // 2.2. Without an offer PSellprice stays 2.5, and without either the key is absent.
            if (tmp->RecordCount() > 0) {
                line.insert(QStringLiteral("PSellprice"), models::TextOf(*tmp, "quoteprice"));
                line.insert(QStringLiteral("Pmemo"), models::TextOf(*tmp, "remark"));
            }
            lines << line;
        }
    } catch (const std::exception& e) {
        tmp->Close();
        modules::ReportFailure(this, e);
        return;
    }
    tmp->Close();
    querykit::OpenEntry(QStringLiteral("TOrder_AddSellForm"), OTAdd, {}, [&](QWidget& entry) {
        // A blank code leaves the header of the new order untouched.
        if (!code.trimmed().isEmpty())
            QMetaObject::invokeMethod(&entry, "SetHeaderText", Q_ARG(QString, QStringLiteral("EdtCode")),
                                      Q_ARG(QString, code));
        for (const QVariantMap& line : lines) QMetaObject::invokeMethod(&entry, "AppendLine", Q_ARG(QVariantMap, line));
    });
}

// Both objects are built during static initialization. This one lets the window be created by its
// class name, with the caller's widget as parent.
static modules::ModuleRegistration registration(QStringLiteral("TQuotePriceQryForm"),
                                                [](QWidget* owner) { return new TQuotePriceQryForm(owner); });
// Registers the description under the same class name, so a catalog can list the window's actions
// and grids without creating it.
static modules::CatalogRegistration catalog(QStringLiteral("TQuotePriceQryForm"), &TQuotePriceQryForm::Describe);
