#include "CorvaClient/trade/posting/stock_statements.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using corva::SqlN;
using corva::SqlT;

namespace posting {

const char* const kStockGone = "库存已被删除";
const char* const kAlreadyAudited = "单据已审核或已被删除";
const char* const kChangedMeanwhile = "单据已被他人审核或删除，请重新查询";

QString Poster::NewGuid() const {
    return newGuid ? newGuid() : corva::NewGuidText();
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
