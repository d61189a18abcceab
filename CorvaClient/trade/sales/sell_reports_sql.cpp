/*
 * Builds the SQL text for customer statements, profit rows and arrears, and turns fetched profit
 * rows into chart items; it runs no query itself. The two statement builders share PairWhere,
 * which returns one condition for orders and one for returns, so both halves of their unions
 * select by the same customer and days. For profit, the group given to ProfitSql fixes the row
 * order, and ProfitItems needs that same group, because it adds up neighbouring rows with equal
 * keys.
 */
#include "CorvaClient/trade/sales/sell_reports_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/trade/sales/sell_qry_sql.h"
#include "remotedata/dataset/client_data_set.h"

using baseform::SqlT;

namespace sales {

namespace {

struct PairConditions {
    QString orders, returns;
};

// The conditions name the table as s, so both selects of a union must keep that alias. A code must
// match exactly, a name only from its start. Another buyerKey adds no customer condition at all,
// which is why PairKeyAllowed should be asked first.
PairConditions PairWhere(const PairFilter& f) {
    PairConditions w{QStringLiteral(" where (SalesStatus=1 and s.audited=1)"), QStringLiteral(" Where returntype=1 ")};
    if (f.buyerKey == kByCustomerCode) {
        w.orders += QStringLiteral("and(s.CompanyCode=%1)").arg(SqlT(f.customer));
        w.returns += QStringLiteral(" and (s.companycode=%1)").arg(SqlT(f.customer));
    } else if (f.buyerKey == kByCustomerName) {
        w.orders += QStringLiteral("and(s.CompanyName like %1)").arg(SqlT(f.customer + QLatin1Char('%')));
        w.returns += QStringLiteral(" and (s.companyname like %1)").arg(SqlT(f.customer + QLatin1Char('%')));
    }
    // Equal dates, two unset ones included, add no range, and the statement then covers all days.
    if (f.date1 != f.date2) {
        const QString range = posting::WholeDaysBetween(QStringLiteral("s.createtime"), f.date1, f.date2);
        w.orders += range;
        w.returns += range;
    }
    return w;
}

QString KeyOf(const TClientDataSet& rows, int group) {
    switch (group) {
        case kBySalesman:
            return models::TextOf(rows, "SalesUserName");
        case kByCustomer:
            return models::TextOf(rows, "CompanyName");
        case kByDay:
            return models::DateTimeOf(rows, "CreateTime").date().toString(QStringLiteral("yyyy-MM-dd"));
        default:
            return models::TextOf(rows, "pmodel");
    }
}

}  // namespace

bool PairKeyAllowed(int buyerKey) {
    return buyerKey == kByCustomerCode || buyerKey == kByCustomerName;
}

// Payments are summed per order code before the join, so several payments do not multiply an
// order's row. An order of 100 with payments of 30 and 20 gives 100, 50 and 50 open; a return of
// 40 with -15 booked gives -40, -15 and -25. Both selects must list the same columns in the same
// order.
QString PairSummarySql(const PairFilter& f) {
    const PairConditions w = PairWhere(f);
    return QStringLiteral(
               "select orderdate,s.ordercode,needpay as NumAmount,isnull(payed,0) as PayAmount,NeedPay-isnull(payed,0) "
               "as notpay,Remark,companycode,companyname,Linkman,[Phone],fax  from salesorder s left join (select "
               "sum(TotalCount)payed,ordercode from chargedetail where totalcount>0 group by ordercode) m on "
               "s.ordercode=m.ordercode") +
           w.orders +
           QStringLiteral(
               " union select s.createtime orderdate,ReturnCode ordercode,amount*-1 as NumAmount,isnull(payed,0) as "
               "PayAmount,-1*amount-isnull(payed,0) as notpay,'退货',companycode,companyname,'' Linkman,'' Phone,'' "
               "fax "
               "from Returnorder s left join (select sum(TotalCount)payed,ordercode from chargedetail where "
               "totalcount<0 "
               "group by ordercode) m on s.ordercode=m.ordercode") +
           w.returns;
}

// Returns negate quantity and taxed amount but keep the price positive: 5 pieces at 2 come out as
// -5 at 2. The left joins keep an order or return that has no lines, with empty line columns.
QString PairDetailSql(const PairFilter& f) {
    const PairConditions w = PairWhere(f);
    return QStringLiteral(
               "select orderdate,s.ordercode,s.companycode,companyname,Linkman,[Phone],fax,pmodel,pproductor,PPackage,"
               "PProductdate,Packaging,Pquantity,PSellprice,PaymentTaxAmount from salesorder s left join "
               "SalesOrderDetail m on s.SalesOrderGuid=m.SalesOrderGuid") +
           w.orders +
           QStringLiteral(
               " union select s.createtime orderdate,ReturnCode ordercode,s.companycode,companyname,'' Linkman,'' "
               "Phone,'' fax,pmodel,pproductor,ppackage,pproductdate,Packaging,Pquantity*-1 Pquantity,psellprice,"
               "PaymentTaxAmount*-1 PaymentTaxAmount from Returnorder s left join  returndetail m on "
               "s.returnguid=m.returnguid") +
           w.returns;
}

// The orderings stand in the order of ProfitGroup, and a new group needs its entry here, in
// ProfitTitle and in KeyOf. The test on pquantity also drops orders without lines, since a null
// quantity fails it.
QString ProfitSql(const ProfitFilter& f) {
    static const char* const orderings[] = {" Order by SalesUserName ", " Order by a.[CompanyCode] ",
                                            " Order by CreateTime ", " Order by pmodel "};
    QString sql = QStringLiteral(
                      "SELECT a.[SalesOrderGUID],a.[CompanyCode],[CompanyName], "
                      "[SalesUserName],[CreateTime],[AddUserID],[AddUserName],pmodel,pproductor, "
                      "pquantity,PCostPrice,pSellprice,SalesStatus FROM [SalesOrder]a left join salesorderdetail b  on "
                      "a.salesorderguid =b.salesorderguid  where (pquantity>0)") +
                  posting::WholeDaysBetween(QStringLiteral("createtime"), f.date1, f.date2);
    // The inner parentheses keep the "or" from escaping the date range. Both values go in with one
    // arg call, so a "%1" within the user name is not replaced.
    if (f.ownOnly)
        sql +=
            QStringLiteral(" and (AddUserID=%1 or SalesUserName=%2)").arg(QString::number(f.userId), SqlT(f.userName));
    return sql + QLatin1String(orderings[qBound(0, f.group, 3)]);
}

QString ProfitTitle(int group) {
    static const char* const titles[] = {"按销售员统计", "按客户统计", "按日期统计", "按产品型号统计"};
    return QString::fromUtf8(titles[qBound(0, group, 3)]);
}

// Sorted keys A, A, B give two items. By day, the query sorts on the full time while KeyOf cuts it
// to the date, so a day's rows still lie together.
QList<TchartItem> ProfitItems(TClientDataSet& rows, int group) {
    QList<TchartItem> items;
    bool first = true;
    QString previous;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString key = KeyOf(rows, group);
        if (group == kBySalesman && key.trimmed().isEmpty()) continue;
        // The flag matters when the first key is empty: it equals the initial previous, and
        // without the flag last() would be called on an empty list.
        if (first || key != previous) items << TchartItem{key, 0};
        first = false;
        previous = key;
        items.last().DispValue += models::FloatOf(rows, "pquantity") *
                                  (models::FloatOf(rows, "pSellprice") - models::FloatOf(rows, "PCostPrice"));
    }
    return items;
}

// Only rows still owing are summed, so an overpaid row does not reduce the debt: 100 less 40 and
// 50 less 80 give 60, not 30.
QString ArrearsSql(int moneyType) {
    return QStringLiteral(
               "select companycode,Companyname,sum(needpay-payed)as needcount from MoneyNeed  where NeedPay>Payed and "
               "moneytype=%1 group by companycode,Companyname ")
        .arg(moneyType);
}

QString ArrearsSql(int moneyType, const QString& name, const QDate& date1, const QDate& date2) {
    QString sql = QStringLiteral(
                      "select companycode,Companyname,sum(needpay-payed)as needcount from MoneyNeed  where "
                      "NeedPay>Payed and moneytype=%1")
                      .arg(moneyType);
    // The name may stand anywhere in the company name; a blank one sets no condition.
    if (!name.trimmed().isEmpty())
        sql +=
            QStringLiteral(" and Companyname like %1").arg(SqlT(QLatin1Char('%') + name.trimmed() + QLatin1Char('%')));
    return sql + posting::WholeDaysBetween(QStringLiteral("createtime"), date1, date2) +
           QStringLiteral(" group by companycode,Companyname ");
}

}  // namespace sales
