/*
 * Works out the next number of a trade document and builds the guard against using one twice.
 * MakeDocumentCode sends DocumentNumberSql, which nests LastCodeSql, and passes the prefix and
 * last code it gets back to NextOrderCode, which needs no database. For sales and stock-in orders
 * the code mode acts in two places: LastCodeSql uses it to look at today's orders or at all of
 * them, and CodeMode hands it to NextOrderCode. Both must therefore go by the same setting, or a
 * daily sequence would continue from the wrong code.
 */
#include "CorvaClient/foundation/records/document_numbers.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <limits>
#include <memory>

using namespace baseform;
using namespace models;
using namespace records;

namespace records {

namespace {

// Only these two kinds have a configurable mode; the others get 0, the dated form, which matches
// their queries in LastCodeSql that look at a single day.
int CodeMode(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::SellOrder:
            return SellOrderCodeMode;
        case DocumentKind::BuyOrder:
            return BuyOrderCodeMode;
        default:
            break;
    }
    return 0;
}

// The print setting that holds the kind's prefix; none for processing
// orders, whose prefix is fixed.
QString PrefixSetting(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::SellOrder:
            return QStringLiteral("OrderSellSign");
        case DocumentKind::BuyOrder:
            return QStringLiteral("OrderBuySign");
        case DocumentKind::DingBuyOrder:
            return QStringLiteral("DingBuySign");
        case DocumentKind::DingSellOrder:
            return QStringLiteral("DingSellSign");
        case DocumentKind::JiagongOrder:
            break;
    }
    return {};
}

// Used when the print settings hold no row for the kind. Processing orders always end up here,
// because DocumentNumberSql reports 0 PrefixRows for them.
QString DefaultPrefix(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::SellOrder:
            return QStringLiteral("CK");
        case DocumentKind::BuyOrder:
            return QStringLiteral("RK");
        case DocumentKind::DingBuyOrder:
            return QStringLiteral("BD");
        case DocumentKind::DingSellOrder:
            return QStringLiteral("SD");
        case DocumentKind::JiagongOrder:
            break;
    }
    return QStringLiteral("JG");
}

}  // namespace

// LastCodeSql spells out the tables of sales, stock-in and processing orders again, so a changed
// table name has to be changed there too.
QString DocumentTable(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::SellOrder:
            return QStringLiteral("SalesOrder");
        case DocumentKind::BuyOrder:
            return QStringLiteral("InStockOrder");
        case DocumentKind::DingBuyOrder:
            return QStringLiteral("DingBuyOrder");
        case DocumentKind::DingSellOrder:
            return QStringLiteral("DingSellOrder");
        case DocumentKind::JiagongOrder:
            break;
    }
    return QStringLiteral("JiaGongOrder");
}

// Each statement yields one column and at most one row, which lets DocumentNumberSql use it as a
// scalar subquery; the TOP is also what makes ORDER BY legal inside one. In mode 0 only today's
// orders count, so the first order of a day finds no code and NextOrderCode starts again at 0001.
QString LastCodeSql(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::SellOrder:
            return SellOrderCodeMode == 0
                       ? QStringLiteral("SELECT top  1 OrderCode FROM SalesOrder where CONVERT(VARCHAR(10),getdate(),"
                                        "110)=convert(varchar(10),createtime,110) order by SalesOrderID desc ")
                       : QStringLiteral("SELECT top  1 OrderCode FROM SalesOrder  order by SalesOrderID desc ");
        case DocumentKind::BuyOrder:
            return BuyOrderCodeMode == 0
                       ? QStringLiteral("SELECT top  1 OrderCode FROM InStockOrder where CONVERT(VARCHAR(10),getdate(),"
                                        "110)=convert(varchar(10),createtime,110)  order by InStockID desc")
                       : QStringLiteral("SELECT top  1 OrderCode FROM InStockOrder order by InStockID desc");
        case DocumentKind::DingBuyOrder:
        case DocumentKind::DingSellOrder:
            // The kind's last order made today, by the server's date.
            return QStringLiteral("select top 1 OrderCode from ") + DocumentTable(kind) +
                   QStringLiteral(" where convert(varchar(10),CreateTime,110)=convert(varchar(10),getdate(),110) "
                                  "order by ID desc");
        case DocumentKind::JiagongOrder:
            break;
    }
    // Processing orders are filtered by the client's date, written into the statement as three
    // numbers, where the other dated queries compare with the server's getdate().
    const QDate today = QDate::currentDate();
    return QStringLiteral("SELECT top  1 OrderCode FROM JiaGongOrder where convert(varchar,year(createtime))=%1 and "
                          "convert(smallint,month(createtime))=%2 and convert(smallint,day(createtime))=%3 order by "
                          "createtime desc")
        .arg(today.year())
        .arg(today.month())
        .arg(today.day());
}

QString LastCode(Tbaseform& road, DocumentKind kind) {
    // Processing orders read into a dataset of their own, the others into
    // the pool's "qry", as their readers always have.
    auto own = std::make_unique<TClientDataSet>();
    TClientDataSet* ds = kind == DocumentKind::JiagongOrder ? own.get() : road.GetAnQuery(QStringLiteral("qry"));
    ds->Close();
    // Every failure to find a code, from a dataset that did not open to an empty result, leaves
    // code as "", which NextOrderCode takes as the start of a sequence.
    road.QuerySql(LastCodeSql(kind), ds);
    QString code;
    if (ds->Active() && ds->RecordCount() > 0 && ds->FieldCount() > 0) {
        ds->First();
        code = QString::fromStdString(ds->Fields(0).AsString());
    }
    ds->Close();
    return code;
}

std::optional<QString> NextOrderCode(const QString& lastCode, const QString& prefix, int mode, const QDate& today) {
    const QString date = today.toString(QStringLiteral("yyyyMMdd"));
    if (lastCode.trimmed().isEmpty())
        return mode == 0 ? prefix + date + QStringLiteral("0001") : prefix + QStringLiteral("0001");
    if (mode == 0) {
        // Only the last four characters count; prefix and date are built anew. A last code ending
        // in 0012 gives today's date followed by 0013, and a code shorter than four characters is
        // taken whole, so "7" gives 0008.
        QString tail = lastCode.right(4);
        bool ok = false;
        int sequence = tail.toInt(&ok);
        // toInt accepts a sign, so a tail such as "-012" would convert to -12; it is rejected here
        // because the character belongs to the code's layout, not to a number.
        if (!ok || tail.startsWith(QLatin1Char('-')) || tail.startsWith(QLatin1Char('+'))) return std::nullopt;
        return prefix + date + QStringLiteral("%1").arg(sequence + 1, 4, 10, QLatin1Char('0'));
    }
    QString digits;
    // Gathers the digits of the whole code, wherever they stand, so digits in a prefix count too.
    // "CK0129" gives 0129, becomes 129 and returns as the prefix followed by 130, without the
    // leading zero.
    for (QChar c : lastCode)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    bool ok = false;
    qlonglong number = digits.toLongLong(&ok);
    // Too many digits make toLongLong fail, and the largest value is refused because adding 1
    // would overflow a signed integer.
    if (digits.isEmpty() || !ok || number == std::numeric_limits<qlonglong>::max()) return std::nullopt;
    return prefix + QString::number(number + 1);
}

QString DocumentNumberSql(DocumentKind kind) {
    // An existing setting with an empty value is an empty prefix, so the
    // row's presence is asked for besides its value.
    const QString setting = PrefixSetting(kind);
    // arg replaces both %1 markers with the same quoted setting name. Kinds without a setting
    // select constants, so the result has the same columns for every kind.
    const QString prefix =
        setting.isEmpty()
            ? QStringLiteral("0 AS PrefixRows,'' AS Prefix")
            : QStringLiteral("(select count(*) from printset where setname=%1) AS PrefixRows,(select top 1 setvalue "
                             "from printset where setname=%1) AS Prefix")
                  .arg(SqlT(setting));
    return QStringLiteral("select ") + prefix + QStringLiteral(",(") + LastCodeSql(kind).trimmed() +
           QStringLiteral(") AS LastCode");
}

std::optional<QString> MakeDocumentCode(Tbaseform& road, DocumentKind kind) {
    auto ds = std::make_unique<TClientDataSet>();
    road.QuerySql(DocumentNumberSql(kind), ds.get());
    if (ds->Active() && ds->RecordCount() > 0) ds->First();
    // The row count decides, not the text: a stored empty prefix is used as it is, and only a
    // missing row brings in the default.
    const QString prefix = IntOf(*ds, "PrefixRows") > 0 ? TextOf(*ds, "Prefix") : DefaultPrefix(kind);
    return NextOrderCode(TextOf(*ds, "LastCode"), prefix, CodeMode(kind), QDate::currentDate());
}

// Belongs among the guards, ahead of the insert; run after it, the query would find the new row
// itself and refuse the save.
QString CodeFreeGuard(DocumentKind kind, const QString& code) {
    return RefuseIfExists(QStringLiteral("SELECT 1 FROM ") + DocumentTable(kind) + QStringLiteral(" WHERE OrderCode=") +
                              SqlT(code),
                          QString::fromUtf8(kCodeTakenReason));
}

}  // namespace records
