/*
 * Builds the two SQL statements behind product sharing and decides whether an input may be stored.
 * The dialog runs the count statement first, hands the number to the check together with the typed
 * texts, and builds the insert only when no refusal comes back. Nothing here touches the database
 * or keeps state between calls.
 */
#include "CorvaClient/trade/market/share_sql.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "remotedata/text/value_text.h"

using baseform::SqlT;

namespace market {

QString ShareCountSql(const QString& companyCode, const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    // The month is a half-open range, so times on its last day still count: 2026-12-17 gives from
    // 2026-12-01 up to but not including 2027-01-01.
    return QStringLiteral("select count(*) from ShareStock where CmpCode=") + SqlT(companyCode) +
           QStringLiteral(" and StartTime>=") + baseform::SqlD(first) + QStringLiteral(" and StartTime<") +
           baseform::SqlD(first.addMonths(1));
}

std::optional<ShareRefusal> CheckShare(int sharedThisMonth, const ShareInput& in) {
    if (sharedThisMonth >= kMonthlyShareLimit) return ShareRefusal{QString(), QStringLiteral("每个月只能分享100条产品")};
    const std::pair<const QString*, const char*> required[] = {{&in.model, "型号不能为空"},
                                                               {&in.brand, "品牌不能为空"},
                                                               {&in.package, "封装不能为空"},
                                                               {&in.dateCode, "年份不能为空"}};
    // Runs parallel to required. Each name must equal the object name of an edit in the dialog,
    // which finds the input to focus by it.
    const char* const fields[] = {"edtpmodel", "edtproductor", "edtpackage", "edtproductDate"};
    for (int i = 0; i < 4; ++i)
        if (required[i].first->trimmed().isEmpty())
            return ShareRefusal{QLatin1String(fields[i]), QString::fromUtf8(required[i].second)};
    // Empty text converts to 0, so it is refused here too.
    if (StrToFloatOrZero(in.sellPrice.trimmed().toStdString()) <= 0)
        return ShareRefusal{QStringLiteral("edtsellprice"), QStringLiteral("销售价必须大于0")};
    return std::nullopt;
}

QString ShareInsertSql(const QString& guid, const ShareInput& in, const QString& companyCode, const QDate& endDate) {
    // StartTime is not among the columns, so the database has to fill it for the monthly count to
    // see the row.
    return QStringLiteral(
               "Insert into ShareStock(ShareGuid,Pmodel,Pproductor,PPackage,PProductDate,Batchprice,PSellPrice,"
               "CmpCode,Pmemo,endTime,Status)values(") +
           SqlT(guid) + QLatin1Char(',') + SqlT(in.model) + QLatin1Char(',') + SqlT(in.brand) + QLatin1Char(',') +
           SqlT(in.package) + QLatin1Char(',') + SqlT(in.dateCode) + QLatin1Char(',') +
           baseform::SqlF2(StrToFloatOrZero(in.batchPrice.trimmed().toStdString())) + QLatin1Char(',') +
           baseform::SqlF2(StrToFloatOrZero(in.sellPrice.trimmed().toStdString())) + QLatin1Char(',') +
           SqlT(companyCode) + QLatin1Char(',') + SqlT(in.memo) + QLatin1Char(',') + baseform::SqlD(endDate) +
           QStringLiteral(",0)");
}

}  // namespace market
