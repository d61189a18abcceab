// The processing orders' description: the sales orders' tables under other
// names, in the forms these tables have always been sent in.
#include "CorvaClient/foundation/records/order_records.h"

namespace records {

namespace {

// The sales head's columns without the rate, and with the blanks this
// statement has always had before the creator's name.
TableMap ProcessingHead() {
    TableMap table = kSalesOrders.head();
    table.insertHead = "Insert into JiaGongOrder(";
    table.columns.removeLast();
    table.columns[table.columns.size() - 2].lead = "  ";
    table.updateHead = table.updateKey = nullptr;
    return table;
}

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

}  // namespace

const OrderRecords<TModelSellOrderEx> kProcessingOrders{
    .head = ProcessingOrderTable,
    .lines = ProcessingOrderLineTable,
    .guid = &TModelSellOrder::SalesOrderGUID,
    .headTable = "JiaGongOrder",
    .keyColumn = "SalesOrderGUID",
    .linesTable = "JiaGongDetail",
    .linesKeyColumn = "SalesOrderGUID",
};

}  // namespace records
