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
      rows_(std::make_unique<TClientDataSet>()) {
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
    view_->installEventFilter(this);
}

TOrderPickList::~TOrderPickList() {
    model_->setDataSet(nullptr);
}

bool TOrderPickList::IsShown() const {
    return view_->isVisible();
}

void TOrderPickList::Hide() {
    view_->hide();
}

void TOrderPickList::Fill(int row, bool replaceColumn, const QString& sql,
                          const std::optional<corva::StockCacheFilter>& cached) {
    model_->setDataSet(nullptr);
    rows_->Close();
    if (cached)
        corva::PickFromStockCache(*cached, kCachedPickRows, *rows_);
    else
        road_.QuerySql(sql, rows_.get());
    model_->setDataSet(rows_.get());
    line_ = row;
    replaceColumn_ = replaceColumn;
    view_->setVisible(rows_->Active() && rows_->RecordCount() > 0);
}

void TOrderPickList::Enter() {
    view_->setFocus();
    view_->selectRow(0);
}

void TOrderPickList::Take(int listRow) {
    if (!rows_->Active() || listRow < 0 || listRow >= rows_->RecordCount() || line_ < 0) return;
    corva::LineValues stock;
    for (int f = 0; f < rows_->FieldCount(); ++f)
        stock.insert(QString::fromStdString(rows_->Fields(f).FieldName()).toLower(),
                     QString::fromStdString(rows_->CellEditText(listRow, f)));
    view_->hide();
    if (onTake) onTake(line_, stock, replaceColumn_);
}

bool TOrderPickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Leaving the list for another place of the window hides it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) view_->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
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
