// The in-stock orders' description: their tables as their statements have
// always spelled them.
#include "CorvaClient/foundation/records/order_records.h"

namespace records {

namespace {

const TableMap& InStockOrderTable() {
    // InStockGUID must stay first: UpdateSql takes the first entry as the key of the where and
    // sets all the others. The blanks after a form go before the value in the statement, and the
    // last entry is written as Rate in the insert but as rate in the update.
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
    // No update strings, because an edit deletes the stored lines and inserts them anew. The
    // insert sees only the line, so its InStockGUID must already hold the head's key.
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

}  // namespace

// The tables are given as functions, so they are built at first use and not while this constant is
// initialized. Both reads end in "=" because the quoted GUID is appended directly. With linesOrder
// left empty, the lines come back in whatever order the database returns them.
const OrderRecords<TModelInstockEx> kInStockOrders{
    .head = InStockOrderTable,
    .lines = InStockOrderLineTable,
    .guid = &TModelInstockOrder::InStockGUID,
    .headTable = "InStockOrder",
    .keyColumn = "InStockGUID",
    .linesTable = "InStockOrderDetail",
    .linesKeyColumn = "InStockGUID",
    .headRead = "Select top 1 * From InStockOrder Where InStockGUID=",
    .linesRead = "select * from InStockOrderDetail where InstockGuid=",
};

}  // namespace records
