// The sales orders' description: their tables as their statements have
// always spelled them.
#include "CorvaClient/foundation/records/order_records.h"

namespace records {

namespace {

// The key must stay first, because UpdateSql sets the columns after it and finds the row by the
// first one. A new column therefore goes anywhere below [SalesOrderGUID]. An entry with no form is
// sent as quoted text, and the third value, as in [SalesStatus] and [PayMethod], is the two blanks
// written before that value.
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

// There is no updateHead or updateKey here, so this map serves INSERTs only; an edited order has
// its lines deleted and written again. The first column is the line's own GUID, while
// [SalesOrderGUID] further down ties the line to its header. Quantities and prices use Form::N,
// the shortest number, where the header's amounts use four decimals.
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

}  // namespace

// The two tables are given as functions, so each is built on its first call and not while globals
// are being initialised. headRead and linesRead end in "=" and need the quoted GUID straight after
// them; linesOrder starts with a blank because it follows that GUID. ReadRow leaves a property
// alone when its column is not in the row, so a column that is written must also be selected, or a
// later save would send the record's default. headRead leaves out only the GUID, which the caller
// already has. It also reads SalesOrderID and Audited, which the header's table does not write.
const OrderRecords<TModelSellOrderEx> kSalesOrders{
    .head = SalesOrderTable,
    .lines = SalesOrderLineTable,
    .guid = &TModelSellOrder::SalesOrderGUID,
    .headTable = "SalesOrder",
    .keyColumn = "SalesOrderGUID",
    .linesTable = "SalesOrderDetail",
    .linesKeyColumn = "SalesOrderGuid",
    .headRead = "Select SalesOrderID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,Fax,Address,OrderDate,SalesStatus,"
                "SalesDate,ReleaseMethod,Deliverdate,Deliveryman,SalesUserID,SalesUserName,SalePart,DepositAmount,"
                "PayCurrency,PayMethod,PayAmount,NeedPay,TaxRate,CarriageAmount,OthersAmount,ReceMoneyman,Moneydate,"
                "Remark,CreateTime,AddUserID,AddUserName,Audited,Rate From SalesOrder Where SalesOrderguid=",
    .linesRead = "Select SalesOrderDetailGuid,PModel,PProductor,PPackage,PProductDate,Packaging,PQuantity,Weight,"
                 "PCostPrice,PPrice,PSellPrice,StoreLocation,Marking,CompanyCode,ReplaceModel,PMemo,punit,yunfei,"
                 "huikou,qitafei,Description,Description2,PaymentAmount,PaymentTaxAmount,SalesOrderGUID  From "
                 "SalesOrderDetail where SalesOrderguid=",
    .linesOrder = " order by SalesOrderDetailID",
};

}  // namespace records
