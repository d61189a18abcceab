#pragma once
// The grid every query window lists its rows in: a read-only table over a
// client dataset with titles by field name (a "top|bottom" title is drawn
// on two levels), sorting of the loaded rows by several columns at once,
// selection of many rows, a footer of sums and counts, row colours, a row
// detail panel that opens under the grid and follows its current row, its
// layout kept in "gridfile.ini", the column rights of the user, and an
// export of what it shows as comma-separated text.
#include "CorvaClient/foundation/models/dataset_model.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>

class TClientDataSet;
class QVBoxLayout;

// A colour as the form files give it: a number 0x00BBGGRR.
QColor ColorFromValue(int value);

// Distinct: how many different values the column holds (an empty one is one
// of them).
enum class FooterKind { None, Sum, Count, Distinct };

struct TListGridColumn {
    QString field;
    QString title;   // "销售订单|订单号" draws two levels
    QString format;  // display format; empty: the dataset's own
    FooterKind footer = FooterKind::None;
    QString footerPrefix;  // put before the footer's value
    // A sum that counts each value of this field once: an order's amount in
    // a grid of its lines adds up once per order, not once per line.
    QString sumOncePer;
    QColor color;          // text colour; invalid: the grid's own
    QColor background;     // the cells' colour, under a row's own; invalid: none
    bool largeFont = false;
    int tag = 0;  // > 0: shown only to users with the column's data right
    // The data right the column needs when not its own field's (an amount
    // computed from the cost needs the cost's right).
    QString right;
    // Hidden whenever that column is: an amount beside its cost.
    QString follows;
    // Captions of small buttons at the right end of every cell; a click on
    // one emits TListGrid::cellButtonClicked.
    QStringList buttons;
    // The text drawn in place of a value's own ("收入" for 1); none: the value.
    std::function<QString(const QString& value)> draw;

    // The data right behind a tag > 0.
    QString RightName() const { return right.isEmpty() ? field : right; }
};

// The model behind a list grid: a dataset model that adds titles, colours
// and fonts by field name.
class ListGridModel : public DataSetModel {
    Q_OBJECT
public:
    using DataSetModel::DataSetModel;
    void setColumns(const QList<TListGridColumn>& columns);
    const TListGridColumn* columnSpec(int column) const;
    QString fieldName(int column) const;
    int columnOf(const QString& field) const;
    // The background of a row's cells; invalid: none of its own.
    std::function<QColor(int row)> rowBackground;
    // The title shown for a column's own title (the users' captions); none:
    // the own title.
    std::function<QString(const QString& title)> titleCaption;

    // Stores a text typed into a cell of an editable column; true when it
    // was stored (the window then shows the row as stored).
    std::function<bool(int row, const QString& field, const QString& text)> storeEdit;
    QStringList editableFields;  // lower-cased

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QHash<QString, TListGridColumn> m_specs;  // lower-cased field -> column
};

class TListGrid : public QWidget {
    Q_OBJECT
public:
    // `name` becomes the object name of the table view, as the windows'
    // grids are known by it.
    explicit TListGrid(const QString& name, QWidget* parent = nullptr);
    ~TListGrid() override;

    void SetColumns(const QList<TListGridColumn>& columns);
    // Gives the cells of the column the small buttons of these captions.
    void SetColumnButtons(const QString& field, const QStringList& captions);
    // Where button `button` of the row's cell in `field` lies on the screen;
    // an empty rectangle while the cell is not shown.
    QRect CellButtonRect(const QString& field, int row, int button) const;
    const QList<TListGridColumn>& Columns() const { return columns_; }
    void SetDataSet(TClientDataSet* dataSet);
    TClientDataSet* DataSet() const { return model_->dataSet(); }
    QTableView* View() const { return view_; }
    ListGridModel* Model() const { return model_; }

    // ---- sort ----------------------------------------------------------------
    // The rows sorted by the columns in this order. Clicking a title sorts by
    // it alone (again: the other way round); Ctrl+click adds it as a further
    // key.
    void SortBy(const QList<QPair<QString, bool>>& fieldsDescending);
    QList<QPair<QString, bool>> SortKeys() const { return sortKeys_; }

    // ---- selection -------------------------------------------------------------
    // Selected rows, top to bottom; the current row alone when none is selected.
    QList<int> SelectedRows() const;
    int CurrentRow() const;
    void SelectRows(const QList<int>& rows);

    // ---- columns -----------------------------------------------------------------
    // Hidden columns stay hidden when the dataset is opened again; fields the
    // grid has no column for are never shown. A column counts as visible
    // only while nothing hides it (a department's hidden column included).
    void SetColumnVisible(const QString& field, bool visible);
    bool IsColumnVisible(const QString& field) const;
    // Visible fields in the order shown.
    QStringList VisibleFields() const;
    // Every column's field: the visible ones in the order shown, then the
    // hidden ones, so a search reads its rows in the grid's own order.
    QStringList FieldsShownFirst() const;
    // The title shown: the column's own, or the users' caption of it.
    QString ColumnTitle(const QString& field) const;
    // Hides each column with a tag whose data right the user lacks, then
    // each column whose leader is hidden. Never shows a column again.
    void ApplyColumnRights();
    // What the window's show step decides for its user: the fields hidden
    // from the user's departments, and the captions the users gave to
    // titles. Both stay in force whatever dataset the grid is given later.
    void SetUserColumns(std::function<bool(const QString& field)> hiddenForUser,
                        std::function<QString(const QString& title)> caption);
    // Draws the field's text as a second line of each row, across the row,
    // instead of in a column of its own.
    void SetPreviewField(const QString& field);

    // ---- editing in place -------------------------------------------------------------
    // The cells of these columns take a text typed into them (a double
    // click or F2 opens the editor); `store` writes it and says whether it
    // was stored.
    void SetEditableColumns(const QStringList& fields,
                            std::function<bool(int row, const QString& field, const QString& text)> store);
    // Ctrl+Del in the grid deletes the current row through `remove`.
    void SetRowDelete(std::function<void(int row)> remove);

    // ---- find ----------------------------------------------------------------------
    // Ctrl+F in the grid opens its find dialog ("查找"): a text, the column
    // to look in (all shown columns first) and 查找下一个, which makes the
    // next row after the current one whose shown text holds it current,
    // wrapping round to the top.
    void EnableFindDialog();
    // The row FindNext would go to; -1 when no row holds the text.
    int FindNext(const QString& text, const QString& field = {}) const;

    // ---- footer and colours --------------------------------------------------------
    QString FooterText(const QString& field) const;
    void SetAlternateColor(const QColor& color);
    void SetRowBackground(std::function<QColor(int row)> background);

    // ---- detail panel ------------------------------------------------------------
    void SetDetailPanel(QWidget* panel);
    void SetDetailHeight(int height);
    // The height that shows `rows` rows whole under the titles, with the
    // footer and room for a horizontal scroll bar, in the grid's own font.
    int HeightForRows(int rows) const;
    // Opening emits detailRowChanged; so do a change of the current row and
    // new rows while the panel is open, so that it never shows another
    // row's detail.
    void OpenDetail();
    void CloseDetail();
    bool IsDetailOpen() const;

    // ---- layout and export -----------------------------------------------------------
    void RestoreLayout(const QString& section, const QString& fileName = {});
    bool SaveLayout(const QString& section, const QString& fileName = {});
    // Restores the layout from its section now and saves it there when the
    // grid goes.
    void KeepLayout(const QString& section, const QString& fileName = {});
    // The visible columns as CSV in the ANSI code page with CR LF lines: the
    // titles, then one line per row of display texts (empty in a column
    // whose data right the user lacks). Values holding a comma,
    // a quote or a line break are quoted. The data lines (without the header)
    // on success; nothing, with the reason in *error, when the file could not
    // be written.
    std::optional<QStringList> ExportCsv(const QString& fileName, QString* error = nullptr) const;

signals:
    void detailOpened();
    void detailRowChanged();
    void rowDoubleClicked(int row);
    // A cell button of the column `field` was clicked in `row`; the row has
    // become the current one.
    void cellButtonClicked(const QString& field, int row, int button);
    void clicked();

private:
    void OnTitleClicked(int logical);
    void ApplyColumnOrder();
    void ApplyHiddenColumns();
    void PlaceCellButtons();
    void OpenFindDialog();
    void RefreshFooter();
    QString DisplayText(int row, int column) const;
    bool MaySee(int column) const;
    void DetailRowChanged();

    QList<TListGridColumn> columns_;
    QList<QPair<QString, bool>> sortKeys_;
    QStringList hidden_;  // lower-cased fields
    std::function<bool(const QString& field)> hiddenForUser_;
    QHash<QString, class CellButtonsDelegate*> cellButtons_;  // lower-cased field
    QString previewField_;  // lower-cased
    class PreviewLineDelegate* preview_ = nullptr;
    QTableView* view_;
    ListGridModel* model_;
    class FooterBar* footer_;
    QWidget* detail_ = nullptr;
    QVBoxLayout* layout_;
    int detailHeight_ = 200;
    QString layoutSection_, layoutFile_;
    class QDialog* findDialog_ = nullptr;
};
