/*
 * Turns a SellSearch into the text of the list and export statements, and builds the line query
 * and the confirm update beside them. Both searches start from a where clause that is already
 * complete, so each filter can be appended as its own "and" fragment or as an empty string. A
 * typed order number replaces the other filters, while the limit to the user's own orders is added
 * in either case. The export's columns, titles and code positions are three parallel lists that
 * must change together.
 */
#include "CorvaClient/trade/sales/sell_qry_sql.h"

#include "CorvaClient/trade/posting/list_conditions.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"

#include <QRegularExpression>

using baseform::SqlT;

namespace sales {

using posting::Equals;

namespace {

// The list compares the order's own columns; the export reads a join of
// head and lines and names only the customer code by its table.
QString BuyerCondition(const SellSearch& s, bool forExport) {
    // The six columns stand in the order of BuyerKey. The export qualifies CompanyCode because
    // SalesOrderDetail has a column of that name too, and a bare name would be ambiguous in the
    // join.
    const QString a = forExport ? QString() : QStringLiteral("a.");
    return posting::PartnerCondition(
        s.buyer, s.buyerKey,
        {forExport ? QStringLiteral("SalesOrder.CompanyCode") : QStringLiteral("a.CompanyCode"),
         a + QStringLiteral("CompanyName"), a + QStringLiteral("Address"), a + QStringLiteral("Linkman"),
         a + QStringLiteral("Phone"), a + QStringLiteral("fax")},
        true);
}

QString PayCondition(const SellSearch& s, bool forExport) {
    // With a NeedPay of 500, a PayAmount of 500 is paid, 0 is unpaid and 200 is partly paid. Other
    // states leave the switch and add no condition.
    switch (s.payState) {
        case posting::kPaid:
            return forExport ? QStringLiteral("and(PayAmount=NeedPay)") : QStringLiteral("and(payamount=needpay)");
        case posting::kUnpaid:
            return forExport ? QStringLiteral("and(PayAmount=0)") : QStringLiteral("and(a.payamount=0)");
        case posting::kPartlyPaid:
            return forExport ? QStringLiteral("and(PayAmount<NeedPay and PayAmount>0)")
                             : QStringLiteral("and(a.payamount<needpay and payamount>0)");
    }
    return {};
}

QString SellerCondition(const SellSearch& s) {
    // The name is unqualified because this fragment goes into both statements, and the export has
    // no alias a.
    return s.seller.isEmpty() ? QString() : Equals(QStringLiteral("SalesUserName"), s.seller);
}

QString OrderCodeCondition(const SellSearch& s) {
    return posting::StartsWith(QStringLiteral("OrderCode"), s.orderCode.trimmed());
}

}  // namespace

QString SellListSql(const SellSearch& s) {
    QString columns = QStringLiteral("SELECT [SalesOrderID],a.[SalesOrderGUID]");
    for (const QString& field : s.fields) columns += QStringLiteral(",a.") + field;
    // A missing exchange rate is shown as 1. The pattern needs a. directly before Rate, so
    // a.TaxRate is left alone.
    columns.replace(QRegularExpression(QStringLiteral("a\\.Rate\\b"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("(case when rate is null then 1 else Rate end) Rate"));
    if (s.detailed)
        columns += QStringLiteral(
            ",PModel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,PcostPrice,PPrice,PSellPrice,"
            "PQuantity,Weight,PaymentAmount ");
    // The lines are joined only when they are shown or searched by product. The left join keeps
    // orders without lines in the detailed view.
    const bool joined = s.detailed || !s.product.trimmed().isEmpty();
    QString sql = columns + (joined ? QStringLiteral(" from Salesorder a  left join salesorderdetail b on "
                                                     "a.salesorderguid=b.salesorderguid where (SalesOrderID>0)")
                                    : QStringLiteral(" from Salesorder a   where (SalesOrderID>0)"));
    if (!s.orderCode.trimmed().isEmpty()) {
        sql += OrderCodeCondition(s);
    } else {
        sql += SellerCondition(s) + posting::ProductCondition(s) + BuyerCondition(s, false) + PayCondition(s, false) +
               posting::AuditCondition(s.auditState);
        sql += posting::WholeDaysBetween(QStringLiteral("a.createtime"), s.date1, s.date2);
    }
    // The parentheses keep the "or" from loosening the conditions before it. Passing both values
    // in one arg() call means that a %1 inside the user name is not replaced in turn.
    if (s.ownOnly)
        sql +=
            QStringLiteral(" and (AddUserID=%1 or SalesUserName=%2)").arg(QString::number(s.userId), SqlT(s.userName));
    // A product search can match several lines of one order, and distinct folds them into one row.
    // The detailed view skips this, since two equal lines are both real.
    return s.detailed ? sql : QStringLiteral("select distinct * from (") + sql + QStringLiteral(" ) tmp ");
}

QString SellLinesSql(const QStringList& lineFields, const QString& orderGuid) {
    QString sql = QStringLiteral("select SalesOrderDetailID");
    for (const QString& field : lineFields)
        if (field.compare(QLatin1String("lirun"), Qt::CaseInsensitive) != 0 &&
            field.compare(QLatin1String("lirunrate"), Qt::CaseInsensitive) != 0)
            sql += QLatin1Char(',') + field;
    return sql +
           QStringLiteral(
               ",(PQuantity*PSellPrice-PQuantity*PCostPrice-huikou-yunfei-qitafei)as lirun,(case when Psellprice=0 "
               "then 0 else "
               "(PQuantity*PSellPrice-PQuantity*PCostPrice-huikou-yunfei-qitafei)*100/(Pquantity*Psellprice) "
               "end)as lirunrate From SalesOrderDetail where SalesOrderGUID=") +
           SqlT(orderGuid) + QStringLiteral(" order by SalesOrderDetailID");
}

QString SellExportSql(const SellSearch& s) {
    QString sql = QStringLiteral(
        "select [OrderCode],SalesOrder.[CompanyCode],[CompanyName],[OrderDate],[SalesStatus],[ReleaseMethod],"
        "[Deliverdate],[Deliveryman],[SalesUserName],[DepositAmount],[PayCurrency],[PayMethod],[PayAmount],[NeedPay],"
        "[TaxRate],[CarriageAmount],[OthersAmount],[ReceMoneyman],moneydate,PModel,[PProductor],[PPackage],"
        "[PProductDate],[PQuantity],Psellprice,[PaymentTaxAmount],SalesOrderDetail.[CompanyCode],[Replacemodel],"
        "[Pmemo] from SalesOrder left join SalesOrderDetail on "
        "SalesOrder.SalesOrderGUID=SalesOrderDetail.SalesOrderGUID  where (SalesOrderID>0)");
    if (!s.orderCode.trimmed().isEmpty()) {
        sql += OrderCodeCondition(s);
    } else {
        sql += SellerCondition(s) + posting::ProductCondition(s) + BuyerCondition(s, true) + PayCondition(s, true);
        if (s.date1 != s.date2) sql += posting::WholeDaysBetween(QStringLiteral("createtime"), s.date1, s.date2);
    }
    if (s.ownOnly) sql += QStringLiteral(" and (AddUserID=%1)").arg(s.userId);
    return sql;
}

QStringList SellExportTitles() {
    // The 29 titles follow the select list of SellExportSql one by one.
    return QStringLiteral(
               "销售单号,客户编码,客户名称,单据日期,出库状态,交货方式,交货日期,交货员,销售员,定金,支付货币,支付方式,"
               "已收金额,"
               "总金额,税率,运费,其他费用,收款人,收款期限,型号,品牌,封装,年份,数量,售价,含税金额,编码,替换型号,备注")
        .split(QLatin1Char(','));
}

QList<int> SellExportCodeColumns() {
    // Positions count from 0: 1 is the order's CompanyCode and 26 the line's. A column added
    // before either one shifts them.
    return {1, 26};
}

QString ConfirmSql(qint64 salesOrderId) {
    // Setting the flag again leaves it at 1, so a repeated confirm changes nothing.
    return QStringLiteral("Update Salesorder set Confirmed=1 where Salesorderid=%1").arg(salesOrderId);
}

}  // namespace sales
