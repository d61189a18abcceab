#pragma once
// The layout of a grid as the user left it (column order, widths, the sort
// marker and the row height), kept per window in "gridfile.ini" beside the
// program, one section per grid. Columns are known by their field names,
// so a layout still fits when a query brings its columns in another order.
#include <QList>
#include <QString>

#include <optional>

class QTableView;

struct TGridLayout {
    struct Column {
        QString field;
        int width = 0;
    };
    QList<Column> columns;  // in the order shown
    QString sortField;      // empty: no marker
    bool sortDescending = false;
    int rowHeight = 0;  // 0: the grid's own

    // The layout the grid shows now; nothing while it has no columns.
    static std::optional<TGridLayout> Capture(const QTableView& grid);
    // Columns the layout does not name keep their places after the named ones.
    void ApplyTo(QTableView& grid) const;
    // The same order for a grid that knows its columns by field: the named
    // fields first, in the layout's order, then the others in their own.
    QStringList Order(const QStringList& fields) const;
    // The stored width of a field's column; 0 when the layout has none.
    int WidthOf(const QString& field) const;

    static std::optional<TGridLayout> Load(const QString& fileName, const QString& section);
    // Replaces the whole section. False when the file cannot be written.
    bool Save(const QString& fileName, const QString& section) const;
};

// "gridfile.ini" in the client's folder (beside the program).
QString GridLayoutFileName();

// Restores the grid from its section when the file exists, and keeps the
// layout across every later reopening of the grid's data: a query that
// brings new columns would otherwise throw the user's arrangement away.
void RestoreGridLayout(QTableView* grid, const QString& section, const QString& fileName = GridLayoutFileName());
// Saves the grid's layout (or, when its data was never opened, the layout
// it was restored with) into its section, replacing the section.
bool SaveGridLayout(QTableView* grid, const QString& section, const QString& fileName = GridLayoutFileName());

// The field name of a grid column: the dataset field's name under a dataset
// model, else the header text.
QString GridColumnField(const QTableView& grid, int logicalColumn);
