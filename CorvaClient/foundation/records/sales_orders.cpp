#include "CorvaClient/foundation/records/sales_orders.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/order_statements.h"

namespace records {

const TableMap& SalesOrderTable() {
    static const TableMap table{
        "Insert into SalesOrder(",
        ")Values(",
        {{"[SalesOrderGUID]"}, {"[OrderCode]"},      {"[CompanyCode]"},          {"[CompanyName]"},
         {"[Linkman]"},        {"[Phone]"},          {"[Fax]"},                  {"[Address]"},
         {"[OrderDate]", Form::DT},                  {"[SalesStatus]", Form::I, "  "},
         {"[SalesDate]", Form::DT},                  {"[ReleaseMethod]"},
         {"[SalesUserID]", Form::I},                 {"[SalesUserName]"},
         {"[SalePart]"},       {"[Deliverdate]", Form::DT},                     {"[DepositAmount]", Form::F4},
         {"[PayCurrency]"},    {"[PayMethod]", Form::T, "  "},                  {"[PayAmount]", Form::F4},
         {"[NeedPay]", Form::F4},                    {"[TaxRate]", Form::F4},
         {"[Deliveryman]"},    {"[CarriageAmount]", Form::F4},                  {"[OthersAmount]", Form::F4},
         {"[ReceMoneyman]"},   {"[Remark]"},         {"[CreateTime]", Form::DT}, {"[AddUserID]", Form::I},
         {"[AddUserName]"},    {"moneydate", Form::D},                          {"Rate", Form::F4}},
        "Update SalesOrder Set ",
        " where SalesOrderGUID=",
    };
    return table;
}

const TableMap& SalesOrderLineTable() {
    static const TableMap table{
        "Insert into SalesOrderDetail(",
        ")values(",
        {{"[SalesOrderDetailGUID]"},   {"[PModel]"},
         {"[PProductor]"},             {"[PProductDate]"},
         {"[PPackage]"},               {"packaging"},
         {"[PQuantity]", Form::N},     {"Weight", Form::N},
         {"[PCostPrice]", Form::N},    {"[PPrice]", Form::N},
         {"Psellprice", Form::N},      {"[StoreLocation]"},
         {"marking"},                  {"[CompanyCode]"},
         {"[Replacemodel]"},           {"[PaymentAmount]", Form::N},
         {"[PaymentTaxAmount]", Form::N}, {"[Pmemo]"},
         {"[SalesOrderGUID]"},         {"[Punit]"},
         {"yunfei", Form::N},          {"huikou", Form::N},
         {"qitafei", Form::N},         {"Description"},
         {"Description2"}},
    };
    return table;
}

QString SellHeadInsert(const TModelSellOrder& order) {
    return InsertSql(SalesOrderTable(), order);
}

QString SellHeadUpdate(const TModelSellOrder& order) {
    return UpdateSql(SalesOrderTable(), order);
}

QString SellLineInsert(const TModelSellOrderDetail& line) {
    return InsertSql(SalesOrderLineTable(), line);
}

QString SellHeadDelete(const QString& guid) {
    return QStringLiteral("Delete SalesOrder Where SalesOrderGUID=") + corva::SqlT(guid);
}

QString SellLinesDelete(const QString& guid) {
    return QStringLiteral("Delete SalesOrderDetail Where SalesOrderGuid=") + corva::SqlT(guid);
}

QStringList SellOrderInserts(const TModelSellOrderEx& order) {
    return WithLines({SellHeadInsert(order)}, order.Stocks, SellLineInsert);
}

QStringList SellOrderReplacement(const TModelSellOrderEx& order) {
    return WithLines({SellLinesDelete(order.SalesOrderGUID)}, order.Stocks, SellLineInsert) << SellHeadUpdate(order);
}

QStringList SellOrderDeletion(const QString& guid) {
    return {SellHeadDelete(guid), SellLinesDelete(guid)};
}

QStringList SellOrderEditGuards(const QString& guid) {
    return OrderEditGuards(QStringLiteral("SalesOrder"), QStringLiteral("SalesOrderGUID"), guid);
}

TModelSellOrderEx ReadSellOrder(Tbaseform& road, const QString& guid) {
    TModelSellOrderEx order;
    TClientDataSet* ds = road.GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    road.QuerySql(QStringLiteral("Select SalesOrderID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,Fax,Address,"
                                 "OrderDate,SalesStatus,SalesDate,ReleaseMethod,Deliverdate,Deliveryman,SalesUserID,"
                                 "SalesUserName,SalePart,DepositAmount,PayCurrency,PayMethod,PayAmount,NeedPay,TaxRate,"
                                 "CarriageAmount,OthersAmount,ReceMoneyman,Moneydate,Remark,CreateTime,AddUserID,"
                                 "AddUserName,Audited,Rate From SalesOrder Where SalesOrderguid=") +
                      corva::SqlT(guid),
                  ds);
    if (ds->Active() && ds->RecordCount() > 0) {
        ds->First();
        ReadRow(*ds, order);
    }
    ds->Close();
    order.SalesOrderGUID = guid;
    order.Stocks = ReadSellOrderLines(road, guid);
    return order;
}

QList<TModelSellOrderDetail> ReadSellOrderLines(Tbaseform& road, const QString& guid) {
    TClientDataSet* ds = road.GetAnQuery(QStringLiteral("tmpqrysellorder"));
    ds->Close();
    road.QuerySql(
        QStringLiteral("Select SalesOrderDetailGuid,PModel,PProductor,PPackage,PProductDate,Packaging,PQuantity,"
                       "Weight,PCostPrice,PPrice,PSellPrice,StoreLocation,Marking,CompanyCode,ReplaceModel,PMemo,"
                       "punit,yunfei,huikou,qitafei,Description,Description2,PaymentAmount,PaymentTaxAmount,"
                       "SalesOrderGUID  From SalesOrderDetail where SalesOrderguid=") +
            corva::SqlT(guid) + QStringLiteral(" order by SalesOrderDetailID"),
        ds);
    const QList<TModelSellOrderDetail> lines = ReadRows<TModelSellOrderDetail>(*ds);
    ds->Close();
    return lines;
}

}  // namespace records
