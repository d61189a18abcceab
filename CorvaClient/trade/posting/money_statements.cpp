/*
 * Writes the insert statements of a MoneyNeed row and a ChargeDetail row and returns them as text,
 * for the caller to place in its batch. A caller that links the two makes the guid first and puts
 * it into both rows, because a guid created here is not handed back.
 */
#include "CorvaClient/trade/posting/money_statements.h"

#include "CorvaClient/foundation/baseform/sql_forms.h"

using baseform::SqlF2;
using baseform::SqlN;
using baseform::SqlT;

namespace posting {

const char* const kSalesPrepaid = "销售开单时注明来款";
const char* const kPurchasePrepaid = "采购开单时注明已付款";

QString MoneyNeedInsert(const MoneyNeedRow& row, const Poster& poster) {
    // The date goes in unquoted, so it must arrive as a finished SQL expression. Column (%1) and
    // value (%12) appear together, each with its own comma, which keeps both lists equally long.
    const bool dated = !row.moneyDate.isEmpty();
    return QStringLiteral(
               "Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,"
               "Adduserid,Addusername,Moneytype,%1Remark)values(%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12%13)")
        .arg(dated ? QStringLiteral("MoneyDate,") : QString(),
             SqlT(row.needGuid.isEmpty() ? poster.NewGuid() : row.needGuid), SqlT(row.orderCode),
             SqlT(row.companyCode), SqlT(row.companyName), SqlT(row.person), SqlN(row.needPay), SqlN(row.payed),
             QString::number(poster.userId), SqlT(poster.userName), QString::number(row.moneyType),
             dated ? row.moneyDate + QLatin1Char(',') : QString(), SqlT(row.remark));
}

QString ChargeInsert(const ChargeRow& row, const Poster& poster) {
    // One arg() call replaces all places in a single pass, so a "%2" inside a company name stays
    // plain text.
    return QStringLiteral(
               "insert into ChargeDetail(Companycode,Companyname,OrderGuid,ordercode,Itemid,Pitem,Description,"
               "totalcount,CagOrIcm,Addusername,NeedGUID)values(%1,%2,%3,%4,%5,%6,'',%7,%8,%9,%10)")
        .arg(SqlT(row.companyCode), SqlT(row.companyName), SqlT(row.orderGuid), SqlT(row.orderCode),
             QString::number(row.itemId), SqlT(row.item), SqlF2(row.amount), QString::number(row.cagOrIcm),
             SqlT(poster.userName), SqlT(row.needGuid));
}

}  // namespace posting
