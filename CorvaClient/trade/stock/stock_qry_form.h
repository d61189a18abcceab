#pragma once
// TStockQryForm: the stock query staff keep open all day. It gathers the
// search from its controls, lists the rows with their open order
// quantities, and starts the maintenance of the selected rows and the
// documents made from them.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/trade/stock/stock_qry_sql.h"

#include <QPlainTextEdit>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TClientDataSet;
class TListGrid;

// The key box: Enter runs the query, Ctrl+Enter breaks the line, at most
// six lines (the oldest goes), and its menu offers the user's last keywords.
class TKeyMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TKeyMemo(QWidget* parent = nullptr);
    std::function<void()> onEnter;
    std::function<QStringList()> history;
    // The menu as it is built from the history (for the tests).
    QStringList HistoryItems() const;
    void AddHistoryItem(const QString& keyword);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void KeepSixLines();
};

class TStockQryForm : public TQueryForm {
    Q_OBJECT
public:
    explicit TStockQryForm(QWidget* parent = nullptr);
    ~TStockQryForm() override;

    Q_INVOKABLE void actStockQryExecute();
    void actModiStockExecute();
    void ActDeleteStockExecute();
    void ActStockWarnExecute();
    void actMergeStockExecute();
    void actSplitStockExecute();
    void actUnicStockExecute();
    void ActReplaceExecute();
    void actliudongExecute();
    void actqryOutputStockExecute();
    // Opens the document window of that class, filled from the selected rows.
    void OpenDocument(const QString& windowClass);
    void ShowSupplier();

    // The window as the rights see it: actions and grid columns.
    static modules::WindowDescription Describe();

    // The search as the controls hold it.
    stock::StockSearch Search() const;
    TClientDataSet* Stock() const { return qrystock; }
    TListGrid* Grid() const { return GridStock; }
    // The warning quantity asked for; nothing when cancelled.
    std::function<std::optional<QString>(const QString& caption, const QString& prompt)> askNumber;

    // Controls, by the names the rights and captions know them.
    TKeyMemo* KeyMemo;
    QRadioButton *Keyradio, *RealRadio, *anyradio;
    QCheckBox *EmptyBox, *chkdate, *chkmystock, *chkicnet, *chkhqew, *chkdzsc, *chktaobao;
    QDateEdit *date1, *Date2;
    QComboBox *cbbbrand, *cbblocation, *cbbpackage, *cbbprice;
    QLineEdit *EdtBrand, *edtlocation, *edtpackage, *price1, *price2;
    QPushButton* qryfind;
    QLabel* lblsum;
    QTimer* tmrshowdetail;
    TListGrid *GridStock, *saledetail, *quotedetail;

protected:
    void BeforeFormShow() override;

private:
    static const querykit::ActionTable<TStockQryForm>& Actions();
    void BuildSearchBar();
    void BuildGrids();
    void RefillStockCache(const QString& where);
    // Stores the search's keywords and, when `logLines` is not empty, its
    // log row, in one batch.
    void RecordSearch(const QStringList& keywords, const QString& logLines);
    void DetailRowChanged();
    void LoadDetail();
    void UpdateSelectionSum();
    QColor WarningColor(int row) const;
    bool HasRows() const;

    TClientDataSet* qrystock = nullptr;
    TClientDataSet* qrydetailsell = nullptr;
    TClientDataSet* qrydetailquote = nullptr;
};
