/*
 * Builds the code of a new document from a prefix and the last code already stored. The switches
 * map a kind to its table and to its prefix setting; MakeDocumentCode picks the reader of the last
 * code and hands prefix, code and today's date to Tbaseform::NextOrderCode. CodeFreeGuard and
 * CodeTaken look in the same table, the first as text for a save batch, the second as a query run
 * at once. Nothing is kept between calls.
 */
#include "CorvaClient/foundation/documents/document_number.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/login_state.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QDate>
#include <QPair>

namespace corva {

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
        // This kind leaves the switch, so the return below it serves as its answer and as the end
        // of the function.
        case DocumentKind::JiagongOrder:
            break;
    }
    return QStringLiteral("JiaGongOrder");
}

namespace {

bool IsDing(DocumentKind kind) {
    return kind == DocumentKind::DingBuyOrder || kind == DocumentKind::DingSellOrder;
}

// The setting that holds the kind's prefix and the prefix without one.
QPair<QString, QString> PrefixSetting(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::SellOrder:
            return {QStringLiteral("OrderSellSign"), QStringLiteral("CK")};
        case DocumentKind::BuyOrder:
            return {QStringLiteral("OrderBuySign"), QStringLiteral("RK")};
        case DocumentKind::DingBuyOrder:
            return {QStringLiteral("DingBuySign"), QStringLiteral("BD")};
        case DocumentKind::DingSellOrder:
            return {QStringLiteral("DingSellSign"), QStringLiteral("SD")};
        case DocumentKind::JiagongOrder:
            break;
    }
    // Reached for JiagongOrder, whose fixed prefix DocumentPrefix returns before it would come
    // here.
    return {};
}

// The code of the kind's last order made today (by the server's date).
QString LastDingCodeToday(Tbaseform& form, DocumentKind kind) {
    // Style 110 writes a date as mm-dd-yyyy, ten characters, so the comparison drops the time of
    // day. The highest ID stands for the last order made.
    return form.QueryOneField(QStringLiteral("select top 1 OrderCode from ") + DocumentTable(kind) +
                              QStringLiteral(" where convert(varchar(10),CreateTime,110)="
                                             "convert(varchar(10),getdate(),110) order by ID desc"));
}

}  // namespace

QString DocumentPrefix(Tbaseform& form, DocumentKind kind) {
    if (kind == DocumentKind::JiagongOrder) return QStringLiteral("JG");
    const auto [name, fallback] = PrefixSetting(kind);
    // An existing row with an empty value is an empty prefix, so the row's
    // presence is asked for, not only its value.
    const QString rows =
        form.QueryOneField(QStringLiteral("select count(*) from printset where setname=") + SqlT(name));
    // A default applies only when no row exists; a row with an empty value goes on to the next
    // query and gives an empty prefix.
    if (rows.toInt() == 0) return fallback;
    return form.QueryOneField(QStringLiteral("select setvalue from printset where setname=") + SqlT(name));
}

std::optional<QString> MakeDocumentCode(Tbaseform& form, DocumentKind kind) {
    const QString prefix = DocumentPrefix(form, kind);
    // Both order-placing kinds take the day's last code from their own table and use mode 0; the
    // other kinds have readers of their own in the form.
    if (IsDing(kind)) return Tbaseform::NextOrderCode(LastDingCodeToday(form, kind), prefix, 0, QDate::currentDate());
    switch (kind) {
        case DocumentKind::SellOrder:
            return Tbaseform::NextOrderCode(form.GetMaxSellOrderNum(), prefix, SellOrderCodeMode, QDate::currentDate());
        case DocumentKind::BuyOrder:
            return Tbaseform::NextOrderCode(form.GetMaxBuyOrderNum(), prefix, BuyOrderCodeMode, QDate::currentDate());
        // Only JiagongOrder gets this far, since the two Ding kinds have returned above.
        default:
            break;
    }
    return Tbaseform::NextOrderCode(form.Getmaxjiagongordernum(), prefix, 0, QDate::currentDate());
}

QString CodeFreeGuard(DocumentKind kind, const QString& code) {
    return QStringLiteral("IF EXISTS(SELECT 1 FROM ") + DocumentTable(kind) + QStringLiteral(" WHERE OrderCode=") +
           SqlT(code) + QStringLiteral(") RAISERROR('单据号已被占用',16,1)");
}

// The answer holds for the moment of the query. A save still needs CodeFreeGuard, which tests
// again inside the batch.
bool CodeTaken(Tbaseform& form, DocumentKind kind, const QString& code) {
    return form.QueryOneField(QStringLiteral("select count(*) from ") + DocumentTable(kind) +
                              QStringLiteral(" where OrderCode=") + SqlT(code))
               .toInt() > 0;
}

}  // namespace corva
