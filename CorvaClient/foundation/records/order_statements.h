#pragma once
// What the statements of every order kind share: the guards of an edit (its
// header must still be stored and not yet audited when the batch runs) and
// the lines that follow a header.
#include <QString>
#include <QStringList>

namespace records {

inline constexpr const char* kOrderDeletedReason = "单据已被删除";
inline constexpr const char* kOrderAuditedReason = "单据已审核不能修改";

// `table` with its key column `keyColumn` holding `guid`.
QStringList OrderEditGuards(const QString& table, const QString& keyColumn, const QString& guid);

// The statements followed by one insert per line, in line order.
template <class Line>
QStringList WithLines(QStringList statements, const QList<Line>& lines, QString (*lineInsert)(const Line&)) {
    for (const Line& line : lines) statements << lineInsert(line);
    return statements;
}

}  // namespace records
