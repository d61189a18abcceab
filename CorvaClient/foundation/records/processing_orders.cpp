#include "CorvaClient/foundation/records/processing_orders.h"

#include "CorvaClient/foundation/records/order_statements.h"
#include "CorvaClient/foundation/records/sales_orders.h"

namespace records {

namespace {

// The sales head's columns without the rate, and with the blanks this
// statement has always had before the creator's name.
TableMap ProcessingHead() {
    TableMap table = SalesOrderTable();
    table.insertHead = "Insert into JiaGongOrder(";
    table.columns.removeLast();
    table.columns[table.columns.size() - 2].lead = "  ";
    table.updateHead = table.updateKey = nullptr;
    return table;
}

}  // namespace

const TableMap& ProcessingOrderTable() {
    static const TableMap table = ProcessingHead();
    return table;
}

const TableMap& ProcessingOrderLineTable() {
    static const TableMap table{
        "Insert into JiaGongDetail(",
        ")values(",
        {{"[SalesOrderDetailGUID]"},    {"[PModel]"},
         {"[PProductor]"},              {"[PProductDate]"},
         {"[PPackage]", Form::T, "  "}, {"packaging"},
         {"[PQuantity]", Form::F2},     {"Weight", Form::F2},
         {"[PCostPrice]", Form::F4},    {"[PPrice]", Form::F4},
         {"Psellprice", Form::F4},      {"[StoreLocation]"},
         {"marking"},                   {"[CompanyCode]"},
         {"[Replacemodel]"},            {"[PaymentAmount]", Form::F4},
         {"[PaymentTaxAmount]", Form::F4}, {"[Pmemo]"},
         {"[SalesOrderGUID]"}},
    };
    return table;
}

QString JiagongHeadInsert(const TModelSellOrder& order) {
    return InsertSql(ProcessingOrderTable(), order);
}

QString JiagongLineInsert(const TModelSellOrderDetail& line) {
    return InsertSql(ProcessingOrderLineTable(), line);
}

QStringList JiagongOrderInserts(const TModelSellOrderEx& order) {
    return WithLines({JiagongHeadInsert(order)}, order.Stocks, JiagongLineInsert);
}

}  // namespace records
