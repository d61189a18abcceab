/*
 * Carries records to and from database rows by matching column names with the properties of their
 * meta-objects. For writing, a table description gives the columns, their order and their forms,
 * and each value is looked up by its bare column name. For reading, the record's properties lead
 * and each looks for its field in the row.
 */
#include "CorvaClient/foundation/records/record_map.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/models/row_values.h"

#include <QMetaClassInfo>
#include <QMetaProperty>
#include <QVariant>

namespace records {

namespace {

// Brackets belong to the spelling in the statement only; lookups need "[PModel]" as "PModel".
QString Bare(const char* name) {
    QString text = QString::fromLatin1(name);
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return text;
}

// The column a property carries: its class info where it has one, else
// its own name.
QString ColumnOf(const QMetaObject& meta, const QMetaProperty& property) {
    // The class info is keyed by the property's name, and its value is the column name to use
    // instead.
    const int info = meta.indexOfClassInfo(property.name());
    return info >= 0 ? QString::fromLatin1(meta.classInfo(info).value()) : QString::fromLatin1(property.name());
}

// Column names compare without regard to case, as the database's do.
int PropertyOfColumn(const QMetaObject& meta, const QString& column) {
    // propertyCount includes inherited properties, so a record with lines is matched by its head's
    // columns too. The first match wins.
    for (int i = 0; i < meta.propertyCount(); ++i)
        if (ColumnOf(meta, meta.property(i)).compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString Written(Form form, const QVariant& value) {
    switch (form) {
        case Form::T:
            return baseform::SqlT(value.toString());
        case Form::DT:
            return baseform::SqlDT(value.toDateTime());
        case Form::D:
            return baseform::SqlD(value.toDate());
        case Form::F4:
            return baseform::SqlF4(value.toDouble());
        case Form::F2:
            return baseform::SqlF2(value.toDouble());
        case Form::N:
            return baseform::SqlN(value.toDouble());
        // Leaves the switch for the integer return below, which also gives every path a result.
        case Form::I:
            break;
    }
    return baseform::SqlI(value.toLongLong());
}

void ReadField(const TField& field, const QMetaProperty& property, void* record) {
    QVariant value;
    switch (property.metaType().id()) {
        case QMetaType::QString:
            value = QString::fromStdString(field.AsString());
            break;
        case QMetaType::Double:
            value = field.AsFloat();
            break;
        case QMetaType::Bool:
            value = field.AsBoolean();
            break;
        case QMetaType::QDateTime:
        // Both types are read as a full date-time; a date property then keeps only the date part.
        case QMetaType::QDate: {
            const rd::DateTime::Parts p = field.AsDateTime().ToParts();
            const QDateTime at(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
            value = property.metaType().id() == QMetaType::QDate ? QVariant(at.date()) : QVariant(at);
            break;
        }
        // Every remaining type is read as an integer, so a property that needs another reading
        // must get its own case above.
        default:
            value = field.AsInteger();
            break;
    }
    property.writeOnGadget(record, value);
}

}  // namespace

QString ValueSql(const QMetaObject& meta, const void* record, const QString& column, Form form, const Given& given) {
    // A given value replaces the record's and goes in as it stands, so it must already be written
    // as SQL. It also serves columns that have no property.
    if (const auto it = given.find(column); it != given.end()) return *it;
    const int index = PropertyOfColumn(meta, column);
    // A column without a property stops a build with assertions; otherwise an empty value is
    // written in the column's form, 0 for an integer.
    Q_ASSERT_X(index >= 0, "records::ValueSql", qPrintable(column));
    return Written(form, index < 0 ? QVariant() : meta.property(index).readOnGadget(record));
}

QString InsertSql(const TableMap& table, const QMetaObject& meta, const void* record, const Given& given) {
    QStringList names;
    QString values;
    for (const Column& c : table.columns) {
        names << QString::fromLatin1(c.name);
        if (!values.isEmpty()) values += QLatin1Char(',');
        // The lead goes before the value, while names keep their brackets; both lists grow in the
        // same pass, so their positions agree.
        values += QString::fromLatin1(c.lead) + ValueSql(meta, record, Bare(c.name), c.form, given);
    }
    return QString::fromLatin1(table.insertHead) + names.join(QLatin1Char(',')) + QString::fromLatin1(table.valuesWord) +
           values + QLatin1Char(')');
}

QString UpdateSql(const TableMap& table, const QMetaObject& meta, const void* record, const Given& given) {
    QStringList sets;
    // Starts at 1 because entry 0 is the key, which goes into the where below. The description
    // therefore needs at least one column, and both update strings.
    for (int i = 1; i < table.columns.size(); ++i) {
        const Column& c = table.columns[i];
        // updateName changes only the spelling in the SET list; the value is still looked up by
        // the column's name.
        sets << (c.updateName ? QString::fromLatin1(c.updateName) : Bare(c.name)) + QLatin1Char('=') +
                    ValueSql(meta, record, Bare(c.name), c.form, given);
    }
    const Column& key = table.columns.first();
    return QString::fromLatin1(table.updateHead) + sets.join(QLatin1Char(',')) + QString::fromLatin1(table.updateKey) +
           ValueSql(meta, record, Bare(key.name), key.form, given);
}

void ReadRow(const TClientDataSet& ds, const QMetaObject& meta, void* record) {
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const TField* field = ds.FindField(ColumnOf(meta, property).toStdString().c_str());
        // A missing or null field leaves the property as it was, so a record used for a second row
        // would keep old values there.
        if (field && !field->IsNull()) ReadField(*field, property, record);
    }
}

}  // namespace records
