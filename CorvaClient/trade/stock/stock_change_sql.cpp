/*
 * Builds the T-SQL that changes stock rows and hands it back as text or as lists of statements;
 * nothing is executed here. Values pass through SqlT, SqlN and SqlD, while table and column names
 * are placed as they come. In the lists the order matters: a row-gone guard reads the row count of
 * the update just before it, and later statements rely on rows that earlier ones wrote or left in
 * place. The edit functions share one field table, so the logged text and the update cover the
 * same columns.
 */
#include "CorvaClient/trade/stock/stock_change_sql.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "CorvaClient/foundation/records/stock_lines.h"
#include "remotedata/text/value_text.h"

using baseform::SqlN;
using baseform::SqlT;

namespace stock {

// ---- edit -----------------------------------------------------------------------------

const std::vector<StockEditField>& StockEditFields() {
    // The model has to stay first, because StockEditChangeText treats entry 0 apart from the
    // others. The remaining order is the order of the pieces in the change text and of the
    // assignments in the update.
    static const std::vector<StockEditField> fields = {
        {"edtpmodel", "型号：", "Pmodel", 50, false, ""},
        {"edtproductor", "品牌：", "PProductor", 50, false, ",品牌从"},
        {"edtpackage", "封装：", "PPackage", 50, false, ",封装从"},
        {"edtproductdate", "年份：", "PproductDate", 50, false, ",年份从"},
        {"edtpackaging", "包装：", "Packaging", 50, false, ",包装从"},
        {"edtstorelocation", "位置：", "StoreLocation", 50, false, ",位置从"},
        {"edtmarking", "Mark：", "Marking", 50, false, ",Mark从"},
        {"edtcompanycode", "编码：", "CompanyCode", 50, false, ",编码从"},
        {"edtreplacemodel", "替换型号：", "ReplaceModel", 50, false, ",替换型号从"},
        {"edtcostprice", "成本价：", "PcostPrice", 8, true, ",成本价从"},
        {"edtpprice", "定价：", "PPrice", 8, true, ",定价从"},
        {"edtpmemo", "备注：", "PMemo", 100, false, ",备注从"},
        {"edtquantity", "数量：", "PQuantity", 8, true, ",数量从"},
        {"edtweight", "重量：", "Weight", 6, true, ",重量从"},
        {"edtunit", "单位：", "Punit", 6, false, ",单位从"},
        {"edtdescription", "描述一：", "description", 100, false, ""},
        {"edtdescription2", "描述二：", "description2", 100, false, ""},
        {"edtdescription3", "描述三：", "description3", 100, false, ""},
        {"edtwarn", "预警：", "warnquantity", 8, true, ""},
    };
    return fields;
}

namespace {

QString Text(const StockTexts& texts, const char* column) {
    // A column missing from the hash reads as empty text, so missing and empty compare as equal.
    return texts.value(QLatin1String(column));
}

}  // namespace

QString StockEditChangeText(const StockTexts& before, const StockTexts& after) {
    const auto& fields = StockEditFields();
    const QString oldModel = Text(before, fields[0].column);
    const QString newModel = Text(after, fields[0].column);
    // The model opens the text even when it did not change, so that the log entry names the part:
    // A to B gives 将型号从A修改为B, an unchanged A gives 将型号：A的.
    QString change = oldModel != newModel ? QStringLiteral("将型号从") + oldModel + QStringLiteral("修改为") + newModel
                                          : QStringLiteral("将型号：") + newModel + QStringLiteral("的");
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const QString old = Text(before, fields[i].column);
        const QString now = Text(after, fields[i].column);
        if (old == now) continue;
        // Without a piece of its own a field is introduced by its label, so description changed
        // from x to y adds ,描述一：x修改为y.
        const QString piece = *fields[i].logPiece ? QString::fromUtf8(fields[i].logPiece)
                                                  : QLatin1Char(',') + QString::fromUtf8(fields[i].label);
        change += piece + old + QStringLiteral("修改为") + now;
    }
    return change;
}

std::optional<QString> StockEditSql(int stockId, const StockTexts& before, const StockTexts& after, QString* badField) {
    QStringList sets;
    for (const StockEditField& f : StockEditFields()) {
        const QString now = Text(after, f.column);
        // The comparison is textual. A number typed as 1.0 over a stored 1 counts as changed and
        // is written again, with the same value.
        if (Text(before, f.column) == now) continue;
        QString value;
        if (!f.number) {
            value = SqlT(now);
        } else if (now.trimmed().isEmpty()) {
            // A cleared number is stored as 0, not as NULL.
            value = QStringLiteral("0");
        } else if (auto number = rd::TryParseFloat(now.trimmed().toStdString())) {
            // The parsed value is formatted anew, so the typed characters of a number never reach
            // the statement.
            value = SqlN(*number);
        } else {
            // The first number that does not parse abandons the whole edit; changes already
            // collected in sets are dropped. Callers may pass no badField when they do not need
            // the label.
            if (badField) *badField = QString::fromUtf8(f.label);
            return std::nullopt;
        }
        sets << QLatin1String(f.column) + QLatin1Char('=') + value;
    }
    // This is a filled optional holding an empty string, which means there is nothing to update.
    // Callers must keep it apart from nullopt, which means a bad number.
    if (sets.isEmpty()) return QString();
    return QStringLiteral("Update stock set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where StockID=") +
           QString::number(stockId);
}

// ---- merge, split, unify -------------------------------------------------------------------

QString RowGoneGuard() {
    // @@ROWCOUNT speaks of the statement run immediately before, so this has to follow its update
    // directly; anything put between them would make the guard judge the wrong statement.
    return QStringLiteral("IF @@ROWCOUNT=0 RAISERROR('库存已被删除',16,1)");
}

namespace {

QString LowerRowSql(const QString& row, double quantity) {
    // The subtraction is done by the server on the current quantity, so a change made by someone
    // else since the row was read is kept. The row argument is any SQL expression that yields a
    // stockid: a plain number or a subquery in parentheses.
    return QStringLiteral("Update stock set pquantity=pquantity-") + SqlN(quantity) +
           QStringLiteral(" where stockid=") + row;
}

}  // namespace

QString LowerStockSql(int stockId, double quantity) {
    return LowerRowSql(QString::number(stockId), quantity);
}

QStringList MergeStatements(const TModelsimpleIC& target, const QList<StockTake>& sources) {
    QStringList batch{records::StockInsertSql(target)};
    // Each source is lowered and guarded on its own, so one vanished row is noticed even when the
    // others exist. Three sources make seven statements: the insert and three pairs.
    for (const StockTake& s : sources) batch << LowerStockSql(s.stockId, s.quantity) << RowGoneGuard();
    return batch;
}

QStringList SplitStatements(const QList<TModelsimpleIC>& targets, const StockTake& source) {
    QStringList batch;
    // All new rows come first, then the single source is lowered once by source.quantity. That
    // amount is taken as given and is not compared with the sum of the targets.
    for (const TModelsimpleIC& t : targets) batch << records::StockInsertSql(t);
    batch << LowerStockSql(source.stockId, source.quantity) << RowGoneGuard();
    return batch;
}

QStringList UnifyStatements(const QStringList& keyColumns) {
    const QString keys = keyColumns.join(QLatin1Char(','));
    // The order is essential: the first statement writes the sum of each group into its row with
    // the highest stockid, the second deletes the other rows of the group. Run the other way
    // round, the quantities of the deleted rows would be lost. Rows 3, 7 and 9 of one group with
    // 10, 5 and 2 pieces leave row 9 with 17. Columns outside the keys keep what the surviving row
    // had. At least one key is needed, as an empty group by is not valid SQL.
    return {QStringLiteral("update stock set pquantity=cc.cq from (select max(stockid)stockid,sum(pquantity)cq from "
                           "stock Group by ") +
                keys + QStringLiteral(" ) cc where stock.stockid=cc.stockid "),
            QStringLiteral("delete stock where stockid not in (select max(stockid) from stock group by ") + keys +
                QLatin1Char(')')};
}

// ---- batch replace ---------------------------------------------------------------------------

QStringList ReplaceOperators() {
    // ReplaceSql works with these positions: 0 sets no condition, 1 to 6 are pasted into the SQL
    // as they stand, 7 and 8 become Charindex tests. Reordering or inserting an entry changes what
    // an index means there.
    return {QStringLiteral("所有"), QStringLiteral(">"),    QStringLiteral(">="),
            QStringLiteral("<"),    QStringLiteral("<="),   QStringLiteral("="),
            QStringLiteral("<>"),   QStringLiteral("包含"), QStringLiteral("不包含")};
}

bool IsStockColumn(const QString& field) {
    // ReplaceSql does not consult this list, so names have to be checked before they are passed to
    // it. StockID and StockGUID are absent: other statements find rows by them.
    static const QStringList columns = {"PModel",        "PQuantity",    "Punit",        "Weight",       "PProductor",
                                        "PPackage",      "PProductDate", "Packaging",    "PCostPrice",   "PPrice",
                                        "StoreLocation", "Marking",      "PMemo",        "CompanyCode",  "WarnQuantity",
                                        "ReplaceModel",  "Description",  "Description2", "Description3", "UpdateTime"};
    return columns.contains(field, Qt::CaseInsensitive);
}

QString ReplaceSql(const QString& table, const QString& column, const QString& source, const QString& target,
                   const QString& conditionColumn, int op, const QString& value) {
    QString sql = QStringLiteral("Update ") + table + QStringLiteral(" set ") + column + QLatin1Char('=');
    // With no source text the whole column is set to target; otherwise only the occurrences of
    // source inside the value are exchanged, so replacing A by B turns CAT into CBT.
    sql += source.isEmpty() ? SqlT(target)
                            : QStringLiteral(" Replace(") + column + QLatin1Char(',') + SqlT(source) +
                                  QLatin1Char(',') + SqlT(target) + QLatin1Char(')');
    const QStringList ops = ReplaceOperators();
    // Index 0, an index outside the list and a missing condition column all lead to an update
    // without a where clause, which reaches every row of the table.
    if (op <= 0 || op >= ops.size() || conditionColumn.isEmpty()) return sql;
    if (op <= 6) return sql + QStringLiteral(" where ") + conditionColumn + ops[op] + SqlT(value);
    // Charindex returns the position of the value in the column, counted from 1, and 0 when it is
    // not found. For a NULL column it returns NULL, so such a row meets neither the contains nor
    // the does-not-contain test.
    return sql + QStringLiteral(" where Charindex(") + SqlT(value) + QLatin1Char(',') + conditionColumn +
           (op == 7 ? QStringLiteral(")>0") : QStringLiteral(")=0"));
}

// ---- goods movement ----------------------------------------------------------------------------

QStringList MovementStatements(const MovementLine& line, const MovementParty& party) {
    QString row;
    if (line.stockId > 0) {
        row = QString::number(line.stockId);
    } else {
        // A typed line names a part, not a row: the newest row that matches
        // gives the goods, never every row of the model.
        QString where = QStringLiteral("Pmodel=") + SqlT(line.model);
        // Only the parts that were filled in narrow the search. A line with just model X and brand
        // TI looks for Pmodel X and PProductor TI, whatever the package, date code, supplier or
        // location.
        const std::pair<const char*, const QString*> parts[] = {{" and PProductor=", &line.brand},
                                                                {" and PPackage=", &line.package},
                                                                {" and PProductDate=", &line.dateCode},
                                                                {" and CompanyCode=", &line.companyCode},
                                                                {" and StoreLocation=", &line.fromLocation}};
        for (const auto& [prefix, value] : parts)
            if (!value->trimmed().isEmpty()) where += QLatin1String(prefix) + SqlT(*value);
        // If nothing matches, max() yields NULL and stockid=NULL is true for no row: the movement
        // insert adds nothing, the update lowers nothing and the guard raises its error.
        row = QStringLiteral("(select max(stockid) from stock where ") + where + QLatin1Char(')');
    }
    const bool toTarget = !line.targetLocation.trimmed().isEmpty();
    // The key is made here rather than by the server, so that the movement record can name the
    // target row before that row exists. MovementDeleteStatements later finds the row by this key.
    const QString targetGuid = toTarget ? baseform::NewGuidText() : QString();
    // The movement keeps the row the goods left and the row they went to,
    // so that its delete can move them back; it is written before the goods
    // move, while the typed part still names the row it came from.
    QStringList batch;
    // The values must keep the order of the column list. Nearly all are literals; selecting from
    // the stock row is what supplies StockID for SourceStockID. TotalCount is worked out here, so
    // 10 pieces at 2.5 are recorded as 25.
    batch << QStringLiteral(
                 "Insert into StockLD(Pmodel,PProductor,PPackage,PProductDate,Companycode,Pquantity,PPrice,"
                 "TotalCount,StoreLocation,TargetLocation,Adduserid,CreateTime,Description,username,Customer,"
                 "Linkman,tel,fax,Address,DeliveryDate,SourceStockID,TargetStockGUID) select ") +
                 QStringList{SqlT(line.model),
                             SqlT(line.brand),
                             SqlT(line.package),
                             SqlT(line.dateCode),
                             SqlT(line.companyCode),
                             SqlN(line.quantity),
                             SqlN(line.unitPrice),
                             SqlN(line.quantity * line.unitPrice),
                             SqlT(line.fromLocation),
                             SqlT(line.targetLocation),
                             QString::number(party.userId),
                             QStringLiteral("getdate()"),
                             SqlT(line.remark),
                             SqlT(party.userName),
                             SqlT(party.name),
                             SqlT(party.linkman),
                             SqlT(party.tel),
                             SqlT(party.fax),
                             SqlT(party.address),
                             SqlT(party.deliveryDate.toString(QStringLiteral("yyyy-MM-dd"))),
                             QStringLiteral("StockID"),
                             toTarget ? SqlT(targetGuid) : QStringLiteral("null")}
                     .join(QLatin1Char(',')) +
                 QStringLiteral(" from stock where stockid=") + row;
    batch << LowerRowSql(row, line.quantity) << RowGoneGuard();
    // This insert has to stay last. For a typed line the row expression is evaluated again in each
    // statement and takes the highest matching stockid, which could be the new row once it exists.
    if (toTarget) {
        // The goods keep the cost price of the row they came from.
        batch << QStringLiteral(
                     "Insert into stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,CompanyCode,"
                     "StoreLocation,PCostPrice,PQuantity,Updatetime) select ") +
                     QStringList{SqlT(targetGuid),         SqlT(line.model),   SqlT(line.brand),
                                 SqlT(line.package),       SqlT(line.dateCode), SqlT(line.companyCode),
                                 SqlT(line.targetLocation), QStringLiteral("PCostPrice"), SqlN(line.quantity),
                                 QStringLiteral("getdate()")}
                         .join(QLatin1Char(',')) +
                     QStringLiteral(" from stock where stockid=") + row;
    }
    return batch;
}

QStringList MovementDeleteStatements(qint64 id) {
    const QString movement = QStringLiteral("stockLD where ID=") + QString::number(id);
    // A subquery that reads one column of the movement: for id 12 and PQuantity it becomes (select
    // PQuantity from stockLD where ID=12).
    const QString field = QStringLiteral("(select %1 from ") + movement + QLatin1Char(')');
    QStringList batch;
    // The four checks stand before the first change, so a refusal comes while the stock is still
    // as it was. The movement itself is deleted last, because the updates read the quantity and
    // both row keys from it. For 30 pieces the source row gains 30 and the target row loses 30. A
    // movement without a target has a NULL TargetStockGUID, which equals no StockGUID, so the
    // statements on the target row then touch nothing.
    batch << records::RefuseUnlessExists(QStringLiteral("select ID from ") + movement,
                                         QStringLiteral("流动记录已被删除，请重新查询"))
          << records::RefuseIfExists(QStringLiteral("select ID from ") + movement + QStringLiteral(" and SourceStockID is null"),
                                     QStringLiteral("该流动记录未记下所动的库存，不能删除"))
          << records::RefuseUnlessExists(
                 QStringLiteral("select StockID from Stock where StockID=") + field.arg(QStringLiteral("SourceStockID")),
                 QStringLiteral("货物原来的库存已被删除，不能删除该流动记录"))
          // Goods that went on from the target (sold, moved again) cannot
          // come back from there.
          << records::RefuseIfExists(
                 QStringLiteral("select ID from ") + movement +
                     QStringLiteral(" and TargetStockGUID is not null and not exists(select StockID from Stock where "
                                    "StockGUID=stockLD.TargetStockGUID and Pquantity>=stockLD.PQuantity)"),
                 QStringLiteral("目标位置的库存已有变动，不能删除该流动记录"))
          << QStringLiteral("Update Stock set Pquantity=Pquantity+%1 where StockID=%2")
                 .arg(field.arg(QStringLiteral("PQuantity")), field.arg(QStringLiteral("SourceStockID")))
          << QStringLiteral("Update Stock set Pquantity=Pquantity-%1 where StockGUID=%2")
                 .arg(field.arg(QStringLiteral("PQuantity")), field.arg(QStringLiteral("TargetStockGUID")))
          // The row the movement made goes with it when nothing else is left in it.
          << QStringLiteral("Delete Stock where StockGUID=%1 and Pquantity=0")
                 .arg(field.arg(QStringLiteral("TargetStockGUID")))
          << QStringLiteral("Delete ") + movement;
    return batch;
}

// ---- clean ---------------------------------------------------------------------------------------

QString CleanCondition(bool all, const QDate& from, const QDate& to, const QStringList& codes) {
    // The flag wins over the other arguments: dates and codes are not looked at.
    if (all) return {};
    // Up to the start of the next day: a row written at 23:59:30 of the last
    // day belongs to the period.
    QString where = QStringLiteral(" where (UpdateTime>=") + baseform::SqlD(from) + QStringLiteral(" and UpdateTime<") +
                    baseform::SqlD(to.addDays(1)) + QLatin1Char(')');
    // With no codes the period alone decides. The test is also needed because an empty in () is a
    // syntax error.
    if (!codes.isEmpty()) {
        QStringList quoted;
        for (const QString& code : codes) quoted << SqlT(code);
        where += QStringLiteral(" and (companycode in (") + quoted.join(QLatin1Char(',')) + QStringLiteral("))");
    }
    // The text starts with a space and its own where, ready to be appended to a statement that has
    // none yet.
    return where;
}

}  // namespace stock
