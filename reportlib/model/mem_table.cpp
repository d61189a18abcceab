/*
 * Keeps a small table of text in memory. CreateTable must come first, then AppendRow for each row,
 * then SetValue, which reaches just the row appended last. Writing to a missing row or field
 * throws, while reading one gives empty text.
 */
#include "reportlib/model/mem_table.h"

#include <stdexcept>

namespace kest {

QString CutToAnsiWidth(const QString& text, int width) {
    // No character counts for more than two bytes, so 10 UTF-16 units fit into 20 bytes without
    // counting.
    if (text.size() * 2 <= width) return text;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair counts as one character of two bytes and is kept or dropped whole. With
        // width 3, "a中b" counts 1, 3, 4 and is cut to "a中".
        const bool pair = c.isHighSurrogate() && i + 1 < text.size();
        bytes += c.unicode() < 0x80 ? 1 : 2;
        if (bytes > width) return text.left(i);
        if (pair) ++i;
    }
    return text;
}

int TMemTableEh::FieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void TMemTableEh::Close() {
    m_active = false;
    m_fields.clear();
    m_rows.clear();
}

void TMemTableEh::CreateTable(const QStringList& names, int width) {
    Close();
    // Built aside, so that a throw halfway leaves the table closed and without fields.
    std::vector<FieldDef> fields;
    for (const QString& name : names) {
        if (name.trimmed().isEmpty()) throw std::runtime_error("Field name missing");
        for (const FieldDef& field : fields)
            if (field.name.compare(name, Qt::CaseInsensitive) == 0)
                throw std::runtime_error("Duplicate field name '" + name.toStdString() + "'");
        fields.push_back({name, width});
    }
    m_fields = std::move(fields);
    m_active = true;
}

void TMemTableEh::AppendRow() {
    if (!m_active) throw std::runtime_error("数据集处于关闭状态");
    QStringList row;
    // Gives the row one empty value per field, so SetValue and Value can index it directly.
    row.resize(m_fields.size());
    m_rows.push_back(std::move(row));
}

void TMemTableEh::SetValue(int field, const QString& value) {
    if (m_rows.empty() || field < 0 || field >= static_cast<int>(m_fields.size()))
        throw std::out_of_range("no such field or row");
    m_rows.back()[field] = CutToAnsiWidth(value, m_fields[field].width);
}

QString TMemTableEh::Value(int row, int field) const {
    if (row < 0 || row >= RowCount() || field < 0 || field >= static_cast<int>(m_fields.size())) return {};
    return m_rows[row][field];
}

QString TMemTableEh::Value(int row, const QString& fieldName) const {
    // An unknown name becomes -1, which the range check turns into empty text.
    return Value(row, FieldIndex(fieldName));
}

}  // namespace kest
