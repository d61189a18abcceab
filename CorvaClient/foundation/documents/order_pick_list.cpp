/*
 * Shows stock rows in a small table and hands a chosen one back as field texts. Fill loads the
 * rows into one dataset, and when columns are set, Project copies those into a second one for the
 * view. Both keep the same row order, so the row number of a double click or key press finds the
 * full record again in Take, including the fields the view leaves out. SetColumns has to come
 * before the Fill it should affect. The free functions at the end build the column sets and
 * describe them for the rights.
 */
#include "CorvaClient/foundation/documents/order_pick_list.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/stock_cache.h"
#include "CorvaClient/foundation/grid/granted_cell_delegate.h"
#include "CorvaClient/foundation/models/dataset_model.h"
#include "remotedata/dataset/client_data_set.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableView>

namespace {

// The most rows the list takes from the stock cache.
constexpr int kCachedPickRows = 18;

}  // namespace

TOrderPickList::TOrderPickList(QWidget* owner, Tbaseform& road)
    : QObject(owner), road_(road), view_(new QTableView(owner)), model_(new DataSetModel(owner)),
      rows_(std::make_unique<TClientDataSet>()), shown_(std::make_unique<TClientDataSet>()) {
    view_->setObjectName(QStringLiteral("DBGridEh1"));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setMaximumHeight(180);
    view_->hide();
    view_->setModel(model_);
    // The cost price needs its right to be seen; taken into a line it is kept.
    view_->setItemDelegate(new GrantedCellDelegate(view_, {QStringLiteral("PCostPrice")}));
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { Take(index.row()); });
    // Keys and focus changes arrive at the view, not at this object, so it sees them through an
    // event filter.
    view_->installEventFilter(this);
}

// The model is a child of the owner and may outlive this object, but the datasets go with it.
// Detaching first keeps the model from reading freed rows.
TOrderPickList::~TOrderPickList() {
    model_->setDataSet(nullptr);
}

bool TOrderPickList::IsShown() const {
    return view_->isVisible();
}

void TOrderPickList::Hide() {
    view_->hide();
}

// The structs are copied but the texts behind their pointers are not, so those must outlive the
// list, as string literals do.
void TOrderPickList::SetColumns(const QList<Column>& columns) {
    columns_ = columns;
}

void TOrderPickList::Project() {
    shown_->Close();
    shown_->ClearFieldDefs();
    // A column whose field the document's query does not bring stays, empty.
    std::vector<int> fields;
    for (const Column& c : std::as_const(columns_)) {
        int found = -1;
        for (int f = 0; f < rows_->FieldCount() && found < 0; ++f)
            if (QString::fromStdString(rows_->Fields(f).FieldName()).compare(QLatin1String(c.field),
                                                                             Qt::CaseInsensitive) == 0)
                found = f;
        // A column without a source still gets a field, so a position means the same column in
        // shown_, columns_ and fields.
        rd::FieldDef def = found >= 0 ? rows_->FieldDefs()[found] : rd::MakeFieldDef(c.field, rd::FieldType::String, 1);
        // The copy takes whatever the rows hold, nulls included, so the flags that demand a value,
        // bar writing or number the rows are cleared.
        def.required = false;
        def.readOnly = false;
        def.autoIncrement = false;
        shown_->AddFieldDef(def);
        fields.push_back(found);
    }
    shown_->CreateDataSet();
    for (int f = 0; f < shown_->FieldCount(); ++f) shown_->Fields(f).SetDisplayLabel(columns_[f].title);
    // No row is skipped or moved here, because Take uses the view's row number on rows_: view row
    // 2 must be record 2.
    for (int r = 0; r < rows_->RecordCount(); ++r) {
        std::vector<rd::Variant> values;
        values.reserve(fields.size());
        // An index of -1 marks a column without a source and becomes a null value.
        for (int f : fields) values.push_back(f >= 0 ? rows_->CellValue(r, f) : rd::Variant());
        shown_->AppendRecord(values);
    }
}

void TOrderPickList::Fill(int row, bool replaceColumn, const QString& sql,
                          const std::optional<baseform::StockCacheFilter>& cached) {
    // The model lets go of its dataset before that is closed and rebuilt, and gets one again once
    // the rows are in place.
    model_->setDataSet(nullptr);
    rows_->Close();
    if (cached)
        baseform::PickFromStockCache(*cached, kCachedPickRows, *rows_);
    else
        road_.QuerySql(sql, rows_.get());
    // Rows that did not open have nothing to project, so the model gets that dataset as it is.
    if (columns_.isEmpty() || !rows_->Active()) {
        model_->setDataSet(rows_.get());
    } else {
        Project();
        model_->setDataSet(shown_.get());
    }
    line_ = row;
    replaceColumn_ = replaceColumn;
    // An empty result also hides a list left open by an earlier Fill.
    view_->setVisible(rows_->Active() && rows_->RecordCount() > 0);
}

void TOrderPickList::Enter() {
    view_->setFocus();
    // Selecting the row makes it the current one too, which the Return key in eventFilter depends
    // on.
    view_->selectRow(0);
}

void TOrderPickList::Take(int listRow) {
    // line_ is -1 until the first Fill. With 3 rows, 0 to 2 pass and other numbers are ignored.
    if (!rows_->Active() || listRow < 0 || listRow >= rows_->RecordCount() || line_ < 0) return;
    documents::LineValues stock;
    for (int f = 0; f < rows_->FieldCount(); ++f)
        stock.insert(QString::fromStdString(rows_->Fields(f).FieldName()).toLower(),
                     QString::fromStdString(rows_->CellEditText(listRow, f)));
    // Hidden before the callback, so that a Fill made inside it can open the list again.
    view_->hide();
    if (onTake) onTake(line_, stock, replaceColumn_);
}

bool TOrderPickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Leaving the list for another place of the window hides it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup does not count as leaving, so the list
        // stays up.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) view_->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true keeps the key from the view. Without a current row the key goes on to the
    // view.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view_->currentIndex().isValid()) {
        Take(view_->currentIndex().row());
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (onEscape) onEscape();
        return true;
    }
    return false;
}

namespace documents {
namespace {

// Case does not count: "punit" leaves out PUnit and Punit alike.
QList<TOrderPickList::Column> Without(const QList<TOrderPickList::Column>& columns, const QStringList& without) {
    QList<TOrderPickList::Column> kept;
    for (const TOrderPickList::Column& c : columns)
        if (!without.contains(QLatin1String(c.field), Qt::CaseInsensitive)) kept << c;
    return kept;
}

}  // namespace

QList<TOrderPickList::Column> SellPickColumns(const QStringList& without) {
    return Without({{"Pmodel", "型号"},
                    {"Pproductor", "品牌"},
                    {"PPackage", "封装"},
                    {"Pproductdate", "年份"},
                    {"Packaging", "包装"},
                    {"storelocation", "位置"},
                    {"Marking", "Mark"},
                    {"pquantity", "数量"},
                    {"PUnit", "单位"},
                    {"Weight", "重量"},
                    {"PCostPrice", "成本价"},
                    {"Pprice", "售价"},
                    {"CompanyCode", "供应商编码"},
                    {"Pmemo", "备注"},
                    {"Description", "描述一"},
                    {"Description2", "描述二"}},
                   without);
}

QList<TOrderPickList::Column> BuyPickColumns(const QStringList& without) {
    return Without({{"Pmodel", "型号"},
                    {"Pproductor", "品牌"},
                    {"PPackage", "封装"},
                    {"pquantity", "数量"},
                    {"Punit", "单位"},
                    {"Weight", "重量"},
                    {"Pproductdate", "年份"},
                    {"Packaging", "包装"},
                    {"PCostPrice", "成本价"},
                    {"Pprice", "定价"},
                    {"storelocation", "位置"},
                    {"Marking", "Mark"},
                    {"Pmemo", "备注"},
                    {"Description", "描述一"},
                    {"Description2", "描述二"},
                    {"Description3", "描述三"}},
                   without);
}

modules::CatalogGrid DescribePickList(const QList<TOrderPickList::Column>& columns) {
    modules::CatalogGrid grid{QStringLiteral("DBGridEh1"), {}};
    for (const TOrderPickList::Column& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // The cost price gets tag 1 and its own field name as the right; the other columns get 0
        // and an empty name.
        const int tag = field.compare(QLatin1String("PCostPrice"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        grid.columns << modules::CatalogColumn{field, QString::fromUtf8(c.title), tag, tag ? field : QString()};
    }
    return grid;
}

}  // namespace documents
