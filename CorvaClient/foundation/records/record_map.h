#pragma once
// Rows and records through the records' properties: one routine reads the
// current row of a dataset into a record, one writes a record's INSERT and
// one its UPDATE, from a table's column list. The statements keep the
// column spellings and value forms each table's writers have always sent.
#include "remotedata/dataset/client_data_set.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>

namespace records {

// How a value is written: quoted text, date-time, date, four or two
// decimals, shortest number, integer.
enum class Form { T, DT, D, F4, F2, N, I };

struct Column {
    // As the statement names it, brackets included ("[OrderCode]").
    const char* name;
    Form form = Form::T;
    // Blanks the statement has always carried before this value.
    const char* lead = "";
    // The UPDATE's spelling when it is not the name without brackets.
    const char* updateName = nullptr;
};

struct TableMap {
    const char* insertHead;  // "Insert into SalesOrder(" up to the first column
    const char* valuesWord;  // ")Values(" between columns and values
    // The key first: an UPDATE sets the others and finds the row by it.
    QList<Column> columns;
    const char* updateHead = nullptr;  // "Update SalesOrder Set "
    const char* updateKey = nullptr;   // " where SalesOrderGUID="
};

// Values given by the caller for columns the record has no property for,
// by column name without brackets.
using Given = QHash<QString, QString>;

QString InsertSql(const TableMap& table, const QMetaObject& meta, const void* record, const Given& given = {});
QString UpdateSql(const TableMap& table, const QMetaObject& meta, const void* record, const Given& given = {});
// Every property whose column the row has; the others keep their value.
void ReadRow(const TClientDataSet& ds, const QMetaObject& meta, void* record);

template <class T>
QString InsertSql(const TableMap& table, const T& record, const Given& given = {}) {
    return InsertSql(table, T::staticMetaObject, &record, given);
}
template <class T>
QString UpdateSql(const TableMap& table, const T& record, const Given& given = {}) {
    return UpdateSql(table, T::staticMetaObject, &record, given);
}
template <class T>
void ReadRow(const TClientDataSet& ds, T& record) {
    ReadRow(ds, T::staticMetaObject, &record);
}
// The rows from the first on, each into a new record.
template <class T>
QList<T> ReadRows(TClientDataSet& ds) {
    QList<T> rows;
    if (!ds.Active()) return rows;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        T record;
        ReadRow(ds, record);
        rows.append(record);
    }
    return rows;
}

// The value of the record's property of a column (without brackets), in its
// form.
QString ValueSql(const QMetaObject& meta, const void* record, const QString& column, Form form, const Given& given);

}  // namespace records
