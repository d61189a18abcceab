#pragma once
// The report's in-memory data set: text fields of a fixed width (in bytes
// of the ANSI code page) and rows appended one after another.
#include <QString>
#include <QStringList>

#include <vector>

namespace kest {

class TMemTableEh {
public:
    struct FieldDef {
        QString name;
        int width;
    };

    bool Active() const { return m_active; }
    const std::vector<FieldDef>& Fields() const { return m_fields; }
    // -1 when there is no field of that name (case ignored).
    int FieldIndex(const QString& name) const;

    // Closes the table and drops fields and rows.
    void Close();
    // Defines the fields and opens the table. Throws std::runtime_error for
    // an empty name or a name given twice; the table then stays closed.
    void CreateTable(const QStringList& names, int width);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    void AppendRow();
    // Sets a value of the last row, cut to the field's width.
    void SetValue(int field, const QString& value);
    QString Value(int row, int field) const;
    QString Value(int row, const QString& fieldName) const;
    void EmptyTable() { m_rows.clear(); }

private:
    bool m_active = false;
    std::vector<FieldDef> m_fields;
    std::vector<QStringList> m_rows;
};

// The longest head of text that fits into width bytes of the ANSI code page
// (a character beyond ASCII takes two).
QString CutToAnsiWidth(const QString& text, int width);

}  // namespace kest
