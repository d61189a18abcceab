/*
 * Runs four lists of plans or schedule entries from one class, steered by the EntryListKind each
 * derived form passes in. Query fills list_, which the grid shows, and a click goes to
 * CellClicked, which picks the action by the column's field name. The action reads the row's id
 * from list_ and opens a modal form or sends a deletion. The field names in ListColumns and
 * CellClicked therefore have to stay in step.
 */
#include "CorvaClient/office/office/entry_list_form.h"

#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/grid/list_grid.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/foundation/modules/window_parts.h"
#include "CorvaClient/office/office/entry_edit_form.h"
#include "CorvaClient/office/office/sche_detail_form.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QVBoxLayout>

using namespace office;
using namespace modules;

namespace {

// Every list has five common columns. The writer's own lists add addnew for six, the managers'
// schedule list adds review and createtime for seven, and the managers' plan list keeps the five.
QList<TListGridColumn> ListColumns(Book book, bool own) {
    const bool plans = book == Book::Plans;
    QList<TListGridColumn> columns = {
        {QStringLiteral("title"), plans ? QStringLiteral("计划标题") : QStringLiteral("主题")},
        {QStringLiteral("creator"), plans ? QStringLiteral("计划所有人") : QStringLiteral("日程所有人")},
        plans ? TListGridColumn{QStringLiteral("createtime"), QStringLiteral("创建日期"), QStringLiteral("yyyy-mm-dd")}
              : TListGridColumn{QStringLiteral("schedate"), QStringLiteral("日程日期"), QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("del"), QStringLiteral("删除")},
        {QStringLiteral("modi"), QStringLiteral("修改")},
    };
    if (own) columns << TListGridColumn{QStringLiteral("addnew"), QStringLiteral("新增")};
    // Plans already show createtime as their date column, so only schedule entries need it added.
    if (!own && !plans)
        columns << TListGridColumn{QStringLiteral("review"), QStringLiteral("批阅")}
                << TListGridColumn{QStringLiteral("createtime"), QStringLiteral("创建时间"),
                                   QStringLiteral("yyyy-mm-dd")};
    // Blue marks these as links; a click on the title acts too, but it keeps the normal colour.
    for (TListGridColumn& c : columns)
        if (c.field == QLatin1String("del") || c.field == QLatin1String("modi") || c.field == QLatin1String("addnew") ||
            c.field == QLatin1String("review"))
            c.color = Qt::blue;
    return columns;
}

}  // namespace

TEntryListForm::TEntryListForm(const EntryListKind& kind, QWidget* parent)
    : TQueryForm(QLatin1String(kind.name), QString::fromUtf8(kind.caption), parent), book_(kind.book), own_(kind.own) {
    list_ = GetAnQuery(QLatin1String(kind.pool));
    auto* layout = new QVBoxLayout(this);
    // Own lists have no filter by writer, so cbbCreator stays null there and is tested before each
    // use.
    if (!own_) {
        auto* bar = new QGridLayout;
        TInputLayout(this, bar).Add(
            controls::Choice("cbbCreator", {}, 0, book_ == Book::Plans ? "计划所有人" : "日程所有人")
                .Into(&cbbCreator));
        bar->setColumnStretch(bar->columnCount(), 1);
        layout->addLayout(bar);
    }
    grid = AddGrid("grid", ListColumns(book_, own_), list_, QString());
    layout->addWidget(grid, 1);
    // The clicked column is turned into its field name, so columns can be reordered without
    // touching CellClicked.
    connect(grid->View(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { CellClicked(index.row(), grid->Model()->fieldName(index.column())); });
    // Filled before the signal is connected, so index changes during filling start no searches;
    // the call of Query below loads the list once.
    if (cbbCreator) {
        FillUserChoice(*this, cbbCreator);
        connect(cbbCreator, &QComboBox::currentIndexChanged, this, &TEntryListForm::Query);
    }
    Query();
}

TMyplanform::TMyplanform(QWidget* parent)
    : TEntryListForm({Book::Plans, true, "qrymyplan", "Myplanform", "我的计划"}, parent) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

TplanMgrform::TplanMgrform(QWidget* parent)
    : TEntryListForm({Book::Plans, false, "qryMgrplan", "planMgrform", "计划管理"}, parent) {}

TMyScheform::TMyScheform(QWidget* parent)
    : TEntryListForm({Book::Schedule, true, "qrymySche", "MyScheform", "我的日程"}, parent) {}

TScheMgrform::TScheMgrform(QWidget* parent)
    : TEntryListForm({Book::Schedule, false, "qryMgrSche", "ScheMgrform", "日程管理"}, parent) {}

TEntryListForm::~TEntryListForm() {
    // The grid is detached first, so it no longer refers to the dataset when that is closed.
    grid->SetDataSet(nullptr);
    list_->Close();
}

void TEntryListForm::Query() {
    // Index 0, or -1 when nothing is chosen, gives an empty writer name; from index 1 on the shown
    // text is the filter.
    const QString writer = cbbCreator && cbbCreator->currentIndex() > 0 ? cbbCreator->currentText() : QString();
    Search(list_, own_ ? OwnEntriesSql(book_, CurrentUserId, CurrentUserName) : PublicEntriesSql(book_, writer));
}

// The row counts within the current result of list_, so the id has to be read before Query
// replaces the rows. Text that is no number gives 0.
int TEntryListForm::IdAt(int row) const {
    return CellText(*list_, row, "id").toInt();
}

void TEntryListForm::CellClicked(int row, const QString& field) {
    if (!list_->Active() || list_->IsEmpty() || row < 0) return;
    // Compared in lower case, so the spelling of a column's field does not matter. Fields without
    // an action, such as creator, fall through.
    const QString f = field.toLower();
    if (f == QLatin1String("title")) return View(row);
    if (f == QLatin1String("del")) return Delete(row);
    if (f == QLatin1String("modi")) return Edit(row);
    if (f == QLatin1String("addnew")) return Write();
    if (f == QLatin1String("review")) return Review(row);
}

// The id and the mode are set before RunModal, since showing the form is what makes the plan
// editor load. Schedule entries open in their own detail form, plans in the editor made read-only.
void TEntryListForm::View(int row) {
    if (book_ == Book::Schedule) {
        TScheDetailForm detail;
        detail.id = IdAt(row);
        detail.ShowOnly();
        modules::RunModal(&detail);
        return;
    }
    TNewPlanForm editor;
    editor.id = IdAt(row);
    editor.ShowOnly(QStringLiteral("查看计划详细"));
    modules::RunModal(&editor);
}

// Opens the same form as View does for schedule entries, but in its review mode. Only the
// managers' schedule list has the column that leads here.
void TEntryListForm::Review(int row) {
    TScheDetailForm detail;
    detail.id = IdAt(row);
    detail.ForReview();
    modules::RunModal(&detail);
}

void TEntryListForm::Delete(int row) {
    if (!modules::ShowMessage(this, QStringLiteral("确定要删除吗？"), QStringLiteral("提示"),
                              modules::MsgIcon::Question, modules::MsgButtons::OkCancel))
        return;
    records::GuardedBatch({EntryDeleteSql(book_, IdAt(row))}).Send(*this, QStringLiteral("删除失败"));
    // Runs after a failed deletion too, so the list shows what the server holds now.
    Query();
}

void TEntryListForm::Edit(int row) {
    // The two editors share a base class, and the pointer destroys whichever was made when the
    // method ends.
    std::unique_ptr<TEntryEditForm> editor;
    if (book_ == Book::Plans)
        editor = std::make_unique<TNewPlanForm>();
    else
        editor = std::make_unique<TNewScheForm>();
    editor->id = IdAt(row);
    // Set after construction, because the editor's constructor gives it the caption for writing a
    // new entry.
    editor->setWindowTitle(book_ == Book::Plans ? QStringLiteral("修改计划") : QStringLiteral("修改日程"));
    modules::RunModal(editor.get());
    // A closed or cancelled editor changed nothing, so the list is kept as it is.
    if (editor->modalResult == QDialog::Accepted) Query();
}

void TEntryListForm::Write() {
    std::unique_ptr<TEntryEditForm> editor;
    if (book_ == Book::Plans)
        editor = std::make_unique<TNewPlanForm>();
    else
        editor = std::make_unique<TNewScheForm>();
    // The id stays 0, which makes the editor start blank and load nothing.
    modules::RunModal(editor.get());
    Query();
}

// Each list can be opened by its class name; the function hands the window to the given owner.
static modules::ModuleRegistration myPlans(QStringLiteral("TMyplanform"),
                                           [](QWidget* owner) { return new TMyplanform(owner); });
static modules::ModuleRegistration planManager(QStringLiteral("TplanMgrform"),
                                               [](QWidget* owner) { return new TplanMgrform(owner); });
static modules::ModuleRegistration mySchedule(QStringLiteral("TMyScheform"),
                                              [](QWidget* owner) { return new TMyScheform(owner); });
static modules::ModuleRegistration scheduleManager(QStringLiteral("TScheMgrform"),
                                                   [](QWidget* owner) { return new TScheMgrform(owner); });
