/*
 * Writes the T-SQL pieces that posting batches are put together from; nothing here runs a
 * statement. The unchanged guards compare the stored document with what was read, MoveStock and
 * InsertStock change the goods, and PutBack picks between these two for each line by its hit. A
 * guard from GuardNoRow reads @@ROWCOUNT, so it has to stand directly behind the statement it
 * checks.
 */
#include "CorvaClient/trade/posting/stock_statements.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using baseform::SqlN;
using baseform::SqlT;

namespace posting {

const char* const kStockGone = "库存已被删除";
const char* const kAlreadyAudited = "单据已审核或已被删除";
const char* const kChangedMeanwhile = "单据已被他人审核或删除，请重新查询";
const char* const kEditedMeanwhile = "单据已被他人修改，请重新查询";

// Uses the poster's own generator when one is set, as the tests do to get numbered GUIDs.
QString Poster::NewGuid() const {
    return newGuid ? newGuid() : baseform::NewGuidText();
}

QString Poster::QuotedNow() const {
    return SqlT(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString RaiserrorText(const QString& reason) {
    QString text = reason;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return SqlT(text);
}

QString GuardNoRow(const QString& reason) {
    return QStringLiteral("IF @@ROWCOUNT=0 RAISERROR(%1,16,1)").arg(RaiserrorText(reason));
}

QString LinesUnchangedGuard(const char* lineTable, const char* keyColumn, const char* idColumn, const QString& guid,
                            const QList<StockLine>& lines) {
    const QString ofDocument =
        QStringLiteral("from %1 where %2=%3").arg(QLatin1String(lineTable), QLatin1String(keyColumn), SqlT(guid));
    QString changed = QStringLiteral("(select count(*) %1)<>%2").arg(ofDocument, QString::number(lines.size()));
    // With no lines the second count would end in "and ()", which is not valid SQL; the first
    // alone then refuses a document that has gained a line.
    if (!lines.isEmpty()) {
        QStringList asRead;
        for (const StockLine& line : lines)
            asRead << QStringLiteral("%1=%2 and isnull(PQuantity,0)=%3")
                          .arg(QLatin1String(idColumn), QString::number(line.detailId), SqlN(line.quantity));
        changed += QStringLiteral(" or (select count(*) %1 and (%2))<>%3")
                       .arg(ofDocument, asRead.join(QStringLiteral(" or ")), QString::number(lines.size()));
    }
    return QStringLiteral("IF %1 RAISERROR(%2,16,1)").arg(changed, RaiserrorText(QString::fromUtf8(kEditedMeanwhile)));
}

// A deleted head passes, since EXISTS finds no row; the update or delete of the head has to catch
// that. The list must hold at least one pair, or the condition would be an empty pair of brackets.
QString HeadUnchangedGuard(const char* table, const char* keyColumn, const QString& guid,
                           const QList<QPair<const char*, double>>& values) {
    QStringList differs;
    for (const auto& [column, value] : values)
        differs << QStringLiteral("isnull(%1,0)<>%2").arg(QLatin1String(column), SqlN(value));
    return QStringLiteral("IF EXISTS(select 1 from %1 where %2=%3 and (%4)) RAISERROR(%5,16,1)")
        .arg(QLatin1String(table), QLatin1String(keyColumn), SqlT(guid), differs.join(QStringLiteral(" or ")),
             RaiserrorText(QString::fromUtf8(kEditedMeanwhile)));
}

// The change is added to the stored amounts, so movements by others since the match are kept. A
// negative quantity gives "+-10", which T-SQL accepts. The extra assignments start with their own
// comma.
QStringList MoveStock(qint64 stockId, double quantity, double weight, const QString& more) {
    return {QStringLiteral("Update Stock set Pquantity=Pquantity+%1,Weight=Weight+%2%3 where Stockid=%4")
                .arg(SqlN(quantity), SqlN(weight), more, QString::number(stockId)),
            GuardNoRow(QString::fromUtf8(kStockGone))};
}

NewStockColumn TextColumn(const char* name, const QString& text) {
    return {QLatin1String(name), text.isEmpty() ? QString() : SqlT(text), false};
}

NewStockColumn NumberColumn(const char* name, double value) {
    return {QLatin1String(name), SqlN(value), true};
}

// Values are joined with + and not with arg, so a "%1" in a text is left alone.
QString InsertStock(const QString& guid, const QString& model, const QList<NewStockColumn>& columns) {
    QString names = QStringLiteral("(StockGuid,Pmodel");
    QString values = QStringLiteral("values(") + SqlT(guid) + QLatin1Char(',') + SqlT(model);
    for (const NewStockColumn& c : columns) {
        if (!c.always && c.value.isEmpty()) continue;
        names += QLatin1Char(',') + c.name;
        values += QLatin1Char(',') + c.value;
    }
    return QStringLiteral("Insert into Stock") + names + QLatin1Char(')') + values + QLatin1Char(')');
}

// Taking 10 pieces out with no match inserts a row of -10. hits.value(i) gives an empty hit past
// the end of a short list, which also leads to an insert.
QStringList PutBack(const QList<StockLine>& lines, const QList<Hit>& hits, int sign, const Poster& poster) {
    QStringList statements;
    for (int i = 0; i < lines.size(); ++i) {
        const StockLine& line = lines[i];
        const Hit& hit = hits.value(i);
        if (hit) {
            statements << MoveStock(hit->stockId, sign * line.quantity, sign * line.weight);
            continue;
        }
        statements << InsertStock(
            poster.NewGuid(), line.model,
            {TextColumn("PProductor", line.brand), TextColumn("PProductDate", line.dateCode),
             TextColumn("PPackage", line.package), NumberColumn("Pquantity", sign * line.quantity),
             NumberColumn("Weight", sign * line.weight), NumberColumn("PCostPrice", line.cost),
             NumberColumn("PPrice", line.listPrice), TextColumn("Packaging", line.packaging),
             TextColumn("StoreLocation", line.location), TextColumn("Companycode", line.supplierCode)});
    }
    return statements;
}

QString PartText(const StockLine& line) {
    return line.model + QLatin1Char(' ') + line.brand + QLatin1Char(' ') + line.package + QLatin1Char(' ') +
           line.dateCode;
}

QString QuotedPartText(const StockLine& line) {
    return SqlT(line.model) + QLatin1Char(' ') + SqlT(line.brand) + QLatin1Char(' ') + SqlT(line.package) +
           QLatin1Char(' ') + SqlT(line.dateCode);
}

}  // namespace posting
