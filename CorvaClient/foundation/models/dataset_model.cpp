/*
 * Adapts a client dataset to Qt's table-model interface. setDataSet registers a listener, and from
 * then on the dataset's change notices drive the model: onDataSetChange turns them into the
 * begin/end calls or signals that views expect. Row and column counts are kept as the views last
 * heard them, so they can differ for a while from what the dataset holds, and data() checks both.
 * Formats set by field name are resolved by refreshColumns into one string per column, which
 * data() then uses by index.
 */
#include "CorvaClient/foundation/models/dataset_model.h"

#include "remotedata/dataset/client_data_set.h"

namespace {

QString Key(const QString& fieldName) {
    return fieldName.toLower();
}

// The tests run in order, so a name holding both words, such as PriceQuantity, takes the
// whole-number format.
const char* DefaultNumberFormat(const std::string& fieldName) {
    const QString upper = QString::fromStdString(fieldName).toUpper();
    if (upper.contains(QLatin1String("QUANTITY"))) return "###,##0";
    if (upper.contains(QLatin1String("PRICE"))) return "###,##0.0000";
    return "###,##0.00";
}

}  // namespace

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() {
    // The listener holds a pointer to this model, so it has to be taken off the dataset before the
    // model goes.
    detach();
}

void DataSetModel::setDataSet(TClientDataSet* dataSet) {
    beginResetModel();
    // Drops the listener on the old dataset first; setting the same dataset again therefore leaves
    // one listener, not two.
    detach();
    m_dataSet = dataSet;
    if (m_dataSet != nullptr) {
        m_listenerId =
            m_dataSet->AddChangeListener([this](const rd::DataSetChange& change) { onDataSetChange(change); });
    }
    refreshColumns();
    endResetModel();
}

void DataSetModel::refreshColumns() {
    // A closed or absent dataset counts as 0 rows and 0 columns, so the loop below never reaches
    // formatOf, which dereferences m_dataSet unchecked.
    const bool active = m_dataSet != nullptr && m_dataSet->Active();
    m_rows = active ? m_dataSet->RecordCount() : 0;
    m_columns = active ? m_dataSet->FieldCount() : 0;
    m_columnFormats.clear();
    for (int c = 0; c < m_columns; ++c) m_columnFormats.push_back(formatOf(c).toStdString());
}

void DataSetModel::detach() {
    // Id 0 marks that no listener is registered; removal needs the pointer, so both are cleared
    // only afterwards.
    if (m_dataSet != nullptr && m_listenerId != 0) m_dataSet->RemoveChangeListener(m_listenerId);
    m_dataSet = nullptr;
    m_listenerId = 0;
}

void DataSetModel::setColumnFormat(const QString& fieldName, const QString& format) {
    if (format.isEmpty())
        m_formats.remove(Key(fieldName));
    else
        m_formats.insert(Key(fieldName), format);
    for (int c = 0; c < m_columns; ++c) m_columnFormats[std::size_t(c)] = formatOf(c).toStdString();
    // With no rows the last index would be row -1, which is no valid cell, so nothing is
    // announced.
    if (m_rows > 0 && m_columns > 0) emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
}

QString DataSetModel::columnFormat(const QString& fieldName) const {
    return m_formats.value(Key(fieldName));
}

void DataSetModel::applyDefaultNumberFormats() {
    for (int c = 0; c < m_columns; ++c) {
        const TField& field = m_dataSet->Fields(c);
        // formatOf also looks at the field's display format, so a default goes in only when both
        // are empty. It is then stored like a format set by hand and outlives a reopening.
        if (rd::IsNumericType(field.DataType()) && formatOf(c).isEmpty())
            setColumnFormat(QString::fromStdString(field.FieldName()),
                            QString::fromLatin1(DefaultNumberFormat(field.FieldName())));
    }
}

QString DataSetModel::formatOf(int column) const {
    const TField& field = m_dataSet->Fields(column);
    const QString own = m_formats.value(Key(QString::fromStdString(field.FieldName())));
    return own.isEmpty() ? QString::fromStdString(field.DisplayFormat()) : own;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // The dataset may have changed while its controls were disabled; until
    // it says so, only cells that exist on both sides are read.
    if (!index.isValid() || m_dataSet == nullptr || index.row() >= m_rows || index.column() >= m_columns ||
        index.row() >= m_dataSet->RecordCount() || index.column() >= m_dataSet->FieldCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: {
            const TField& field = m_dataSet->Fields(column);
            const rd::Variant& value = m_dataSet->CellValue(row, column);
            return QString::fromStdString(
                rd::ValueDisplayText(field.Def(), m_columnFormats[std::size_t(column)], value));
        }
        case Qt::EditRole:
            return QString::fromStdString(m_dataSet->CellEditText(row, column));
        case Qt::TextAlignmentRole:
            if (rd::IsNumericType(m_dataSet->Fields(column).DataType()))
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || m_dataSet == nullptr || section < 0 ||
        section >= m_columns || section >= m_dataSet->FieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(m_dataSet->Fields(section).DisplayLabel());
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
    if (m_dataSet == nullptr || !m_dataSet->Active() || column < 0 || column >= m_columns) return;
    // The dataset announces the new order as a reset.
    m_dataSet->Sort({rd::SortKey{column, order == Qt::DescendingOrder}});
}

void DataSetModel::onDataSetChange(const rd::DataSetChange& change) {
    const int row = change.row;
    switch (change.kind) {
        case rd::DataSetChange::Kind::Reset:
            beginResetModel();
            refreshColumns();
            endResetModel();
            break;
        case rd::DataSetChange::Kind::RowInserted:
            // With 5 rows and an insert at 2, beginInsertRows runs for row 2 while rowCount still
            // answers 5; m_rows becomes 6 before endInsertRows. Qt's views rely on that order,
            // although the dataset itself already holds 6.
            beginInsertRows({}, row, row);
            m_rows = m_dataSet->RecordCount();
            endInsertRows();
            break;
        case rd::DataSetChange::Kind::RowRemoved:
            beginRemoveRows({}, row, row);
            m_rows = m_dataSet->RecordCount();
            endRemoveRows();
            break;
        case rd::DataSetChange::Kind::RowChanged:
            if (row >= 0 && row < m_rows && m_columns > 0) emit dataChanged(index(row, 0), index(row, m_columns - 1));
            break;
        case rd::DataSetChange::Kind::CursorMoved:
            emit currentRowChanged(row);
            break;
        case rd::DataSetChange::Kind::StateChanged:
            break;
    }
}
