#pragma once
// The stock search as the stock window sends it: stock rows with their
// customer and the open quantities of all open purchase and sales order
// lines, each a grouped derived table, joined on model, brand, package and
// date code. For tests of the engine and the service that must not depend
// on the client.
#include <string>

namespace svctest {

inline std::string OpenQuantitySql(const std::string& sum, const std::string& head, const std::string& detail,
                                   const std::string& done, const std::string& extra = "") {
    return "select sum(quantity) " + sum + ",pmodel,pproductor,ppackage,pproductdate from (select " + head +
           ".Dingguid,Pquantity-isnull(" + done + ",0) as quantity,pmodel,pproductor,ppackage,pproductdate  from " +
           head + " left join " + detail + " on " + head + ".DingGuid=" + detail +
           ".DingGuid where Audited=1 and ((Finished=0 or finished is null) and (Iscanceled=0 or iscanceled is null))" +
           extra + ") as ding  group by pmodel,pproductor,ppackage,pproductdate";
}

inline std::string OpenQuantityJoin(const std::string& alias) {
    return "on Stock.pmodel=" + alias + ".pmodel and isnull(stock.PProductor,'')=isnull(" + alias +
           ".Pproductor,'') and isnull(stock.ppackage,'')=isnull(" + alias +
           ".ppackage,'') and isnull(stock.pproductDate,'')=isnull(" + alias + ".pproductdate,'') ";
}

// `columns` of the stock rows whose model starts with `prefix`; `extra`
// goes into the conditions of both open quantities.
inline std::string StockSearchSql(const std::string& columns, const std::string& prefix,
                                  const std::string& extra = "") {
    return "select " + columns +
           " from (select stock.*,companyname,phone,DingBuyQuantity,DingSellQuantity From Stock left join (select "
           "companycode,max(companyname) companyname,max(phone) phone from Customer group by companycode) customer "
           "on stock.Companycode=customer.companycode left join (" +
           OpenQuantitySql("DingBuyQuantity", "DingBuyOrder", "DingBuyOrderDetail", "RecvQuantity", extra) + ")buy " +
           OpenQuantityJoin("buy") + " left join (" +
           OpenQuantitySql("DingSellQuantity", "DingSellOrder", "DingSellOrderDetail", "SendQuantity", extra) +
           ")Sell " + OpenQuantityJoin("sell") + " ) st  where (1=1) and ( PModel like '" + prefix +
           "%' Or ReplaceModel like '" + prefix + "%') order by UpdateTime desc,PModel ";
}

}  // namespace svctest
