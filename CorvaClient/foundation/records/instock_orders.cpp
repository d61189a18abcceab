#include "CorvaClient/foundation/records/instock_orders.h"

#include "CorvaClient/foundation/baseform/baseform.h"
#include "CorvaClient/foundation/baseform/sql_forms.h"
#include "CorvaClient/foundation/records/order_statements.h"

namespace records {

const TableMap& InStockOrderTable() {
    static const TableMap table{
        "INSERT INTO InStockOrder( ",
        ")values(",
        {{"[InStockGUID]"},      {"[OrderCode]"},         {"[CompanyCode]"},   {"[CompanyName]"},
         {"[Linkman]"},          {"[Phone]"},             {"[Fax]"},           {"[Address]", Form::T, "   "},
         {"[InStockDate]", Form::DT},                     {"[BuyerUserID]", Form::I},
         {"[BuyerUserName]"},    {"[PayCurrency]"},       {"[PayMethod]"},     {"[PayAmount]", Form::F4, "  "},
         {"[TotalAmount]", Form::F4},                     {"[TaxRate]", Form::F4},
         {"[ReceiveMan]"},       {"[CarriageAmount]", Form::F4},               {"[OthersAmount]", Form::F4},
         {"[Remark]"},           {"[CreateTime]", Form::DT},                   {"[AddUserID]", Form::I},
         {"[AddUserName]"},      {"Rate", Form::F4, "", "rate"}},
        "Update InStockOrder set ",
        " Where InStockGUID=",
    };
    return table;
}

const TableMap& InStockOrderLineTable() {
    static const TableMap table{
        "Insert into InStockOrderDetail(",
        ")values(",
        {{"[InStockDetailGUID]"},   {"[PModel]"},          {"[PProductor]"},        {"[PProductDate]"},
         {"[PPackage]"},            {"[Punit]"},           {"[PQuantity]", Form::N}, {"[Weight]", Form::N},
         {"[PCostPrice]", Form::N}, {"[PPrice]", Form::N}, {"[StoreLocation]"},     {"[CompanyCode]"},
         {"[PayAmount]", Form::N},  {"[PayTaxAmount]", Form::N},                    {"[PMemo]"},
         {"[Packaging]"},           {"[Marking]"},         {"Description"},         {"Description2"},
         {"Description3"},          {"[InStockGUID]"}},
    };
    return table;
}

QString BuyHeadInsert(const TModelInstockOrder& order) {
    return InsertSql(InStockOrderTable(), order);
}

QString BuyHeadUpdate(const TModelInstockOrder& order) {
    return UpdateSql(InStockOrderTable(), order);
}

QString BuyLineInsert(const TModelInstockOrderDetail& line) {
    return InsertSql(InStockOrderLineTable(), line);
}

QString BuyHeadDelete(const QString& guid) {
    return QStringLiteral("Delete InStockOrder Where InStockGUID=") + corva::SqlT(guid);
}

QString BuyLinesDelete(const QString& guid) {
    return QStringLiteral("Delete InStockOrderDetail Where InStockGUID=") + corva::SqlT(guid);
}

QStringList BuyOrderInserts(const TModelInstockEx& order) {
    return WithLines({BuyHeadInsert(order)}, order.Stocks, BuyLineInsert);
}

QStringList BuyOrderReplacement(const TModelInstockEx& order) {
    return WithLines({BuyLinesDelete(order.InStockGUID)}, order.Stocks, BuyLineInsert) << BuyHeadUpdate(order);
}

QStringList BuyOrderDeletion(const QString& guid) {
    return {BuyHeadDelete(guid), BuyLinesDelete(guid)};
}

QStringList BuyOrderEditGuards(const QString& guid) {
    return OrderEditGuards(QStringLiteral("InStockOrder"), QStringLiteral("InStockGUID"), guid);
}

TModelInstockEx ReadBuyOrder(Tbaseform& road, const QString& guid) {
    TModelInstockEx order;
    TClientDataSet* ds = road.GetAnQuery(QStringLiteral("tmpqry"));
    ds->Close();
    road.QuerySql(QStringLiteral("Select top 1 * From InStockOrder Where InStockGUID=") + corva::SqlT(guid), ds);
    const bool found = ds->Active() && ds->RecordCount() > 0;
    if (found) {
        ds->First();
        ReadRow(*ds, order);
        order.InStockGUID = guid;
    }
    ds->Close();
    if (found) order.Stocks = ReadBuyOrderLines(road, guid);
    return order;
}

QList<TModelInstockOrderDetail> ReadBuyOrderLines(Tbaseform& road, const QString& guid) {
    TClientDataSet* ds = road.GetAnQuery(QStringLiteral("qry"));
    ds->Close();
    road.QuerySql(QStringLiteral("select * from InStockOrderDetail where InstockGuid=") + corva::SqlT(guid), ds);
    const QList<TModelInstockOrderDetail> lines = ReadRows<TModelInstockOrderDetail>(*ds);
    ds->Close();
    return lines;
}

}  // namespace records
