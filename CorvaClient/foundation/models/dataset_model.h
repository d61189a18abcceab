#pragma once
// The item model every grid of the client shows a client dataset through.
// Cells are read by row index, never through the dataset's cursor, so a
// grid can paint any part of a large result at once; sorting reorders the
// dataset itself so that the cursor and the grid agree on the rows.
#include <QAbstractTableModel>
#include <QHash>

#include <string>
#include <vector>

class TClientDataSet;
namespace rd {
struct DataSetChange;
}

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    // The dataset is not owned and must outlive the model or be replaced
    // (nullptr detaches) before it goes.
    void setDataSet(TClientDataSet* dataSet);
    TClientDataSet* dataSet() const { return m_dataSet; }

    // Display format of the column of a field, by field name (any case);
    // empty: the field's own display format. Kept across reopening the
    // dataset, as a grid's columns are.
    void setColumnFormat(const QString& fieldName, const QString& format);
    QString columnFormat(const QString& fieldName) const;
    // Integer, floating-point, money and decimal columns without a format of
    // their own get the default: "###,##0" when the upper-cased name holds
    // "QUANTITY", else "###,##0.0000" when it holds "PRICE", else "###,##0.00".
    void applyDefaultNumberFormats();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The dataset's cursor moved to this row (0-based).
    void currentRowChanged(int row);

private:
    void onDataSetChange(const rd::DataSetChange& change);
    void detach();
    QString formatOf(int column) const;
    void refreshColumns();

    TClientDataSet* m_dataSet = nullptr;
    int m_listenerId = 0;
    // What the views were last told, so that a change the dataset already
    // made can be announced as it is.
    int m_rows = 0;
    int m_columns = 0;
    QHash<QString, QString> m_formats;  // lower-cased field name -> format
    // The format in force per column, so that painting a cell looks nothing up.
    std::vector<std::string> m_columnFormats;
};
