#pragma once
// The stock pick list under an order's lines: the stock rows that match the
// model being typed, read by the document's query or from the session's
// stock cache. Its own keys: Enter takes the highlighted row, Escape goes
// back to the lines, leaving it for another place of the window hides it.
// A taken row reaches the window as the stock's field values, lower-cased.
#include "CorvaClient/foundation/baseform/stock_cache.h"
#include "CorvaClient/foundation/documents/print_data.h"
#include "CorvaClient/foundation/modules/window_catalog.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DataSetModel;
class QTableView;
class QWidget;
class TClientDataSet;
class Tbaseform;

class TOrderPickList : public QObject {
public:
    struct Column {
        const char* field;
        const char* title;
    };

    // `owner` holds the view ("DBGridEh1"); `road` reads the rows.
    TOrderPickList(QWidget* owner, Tbaseform& road);
    ~TOrderPickList() override;

    QTableView* View() const { return view_; }
    // The columns the list shows, in this order and under these titles; the
    // stock's other fields stay with the row that is taken. None: every
    // field under its own name.
    void SetColumns(const QList<Column>& columns);
    bool IsShown() const;
    void Hide();

    // Fills the list for line `row` by `sql`, or from the stock cache with
    // `cached` when given; shown when it has rows.
    void Fill(int row, bool replaceColumn, const QString& sql, const std::optional<baseform::StockCacheFilter>& cached);
    // Into the list, its first row highlighted.
    void Enter();
    // Takes row `listRow` of the list into the line it was filled for.
    void Take(int listRow);

    // The taken stock row, its line and whether it replaces the model.
    std::function<void(int line, const documents::LineValues& stock, bool replaceColumn)> onTake;
    // Escape in the list.
    std::function<void()> onEscape;

private:
    // The shown columns of the rows, in their order under their titles.
    void Project();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Tbaseform& road_;
    QTableView* view_;
    DataSetModel* model_;
    // The list's own rows, so that the base window's lookups on the shared
    // pool datasets never empty it under the user's eyes.
    std::unique_ptr<TClientDataSet> rows_;
    // What the view shows of them, row for row.
    std::unique_ptr<TClientDataSet> shown_;
    QList<Column> columns_;
    int line_ = -1;
    bool replaceColumn_ = false;
};

namespace documents {

// The pick lists' columns: the sales side calls the stock's list price
// 售价 and shows the supplier's code, the purchase side calls it 定价.
// A document leaves out the columns it does not show.
QList<TOrderPickList::Column> SellPickColumns(const QStringList& without = {});
QList<TOrderPickList::Column> BuyPickColumns(const QStringList& without = {});
// The pick list ("DBGridEh1") as the rights see it: the cost is shown only
// with its data right.
modules::CatalogGrid DescribePickList(const QList<TOrderPickList::Column>& columns);

}  // namespace documents
