/*
 * Holds the T-SQL batches that bring an older database up to the present schema. Build puts them
 * together from guarded pieces, and UpgradeBatches hands out the one finished list, which the
 * caller runs from first to last. The guards look in the database's own catalog, so no version
 * number is kept: a batch whose change is already there does nothing, and the whole list can run
 * again at every connect. The order matters, because later batches add columns to tables that
 * earlier ones create.
 */
#include "service/upgrade_script.h"

#include "remotedata/text/sql_value.h"

namespace svc {
namespace {

// The begin and end put the whole body under the guard. A body may hold a create table and its
// indexes; without the block only the first statement would be conditional, and a second run would
// fail on an index that exists. The guard looks at the table's name alone, so a column or type
// edited in a create text reaches only databases that lack the table; the others need a batch of
// their own.
std::string IfNoTable(const std::string& t, const std::string& body) {
    return "if not " + rd::SqlTableExists(t) + "\nbegin\n" + body + "\nend";
}

// The guard tests column c alone, even where the body adds several. The upgrade test reads the
// added columns back out of this text by pattern, so the line breaks around begin and end must
// stay, and an alter table body must be a single line.
std::string IfNoColumn(const std::string& t, const std::string& c, const std::string& body) {
    return "if not " + rd::SqlColumnExists(t, c) + "\nbegin\n" + body + "\nend";
}

// Begins with a space so that it can follow a type directly, as in "varchar(50)" + c + " null".
// Columns that carry it compare without regard to case but with regard to accents, whatever the
// default collation of the database is.
const char* const C = " collate Chinese_PRC_CI_AS";

// A batch that alters a table made here must come after the one that creates it: CreatorID needs
// tbl_Plan, and Weight needs ReturnDetail. Columns added to existing tables are all nullable,
// since a not null column without a default is refused when the table already has rows.
std::vector<std::string> Build() {
    const std::string c = C;
    std::vector<std::string> b;
    // Two guards share this batch, and each is tested on its own, so LeaveMsg is created whether
    // or not UserOffMsg was there. The rows of UserOffMsg are dropped with it, not copied.
    b.push_back("if " + rd::SqlTableExists("UserOffMsg") + " drop table UserOffMsg\n" +
                IfNoTable("LeaveMsg",
                          "create table LeaveMsg (OffMsgID int IDENTITY(1,1) not null, Receiver varchar(50) not null, "
                          "Message varchar(7000) not null, CreateTime datetime null constraint DF_LeaveMsg_CreateTime "
                          "default (getdate()), MsgStatus tinyint not null constraint DF_LeaveMsg_UnRead default (1), "
                          "constraint PK_LeaveMsg primary key clustered (OffMsgID, Receiver, MsgStatus))"));
    b.push_back(
        IfNoTable("tbl_schedule",
                  "create table tbl_schedule (id int IDENTITY(1,1) not null, ScheDate smalldatetime null, "
                  "Title varchar(50) null, Content varchar(8000) null, Creator varchar(50) not null, Createtime "
                  "datetime null default (getdate()), IsPrivate bit null default (0), MarkContent varchar(8000) "
                  "null, Marker varchar(50) null, MarkTime smalldatetime null, constraint PK_tbl_schedule "
                  "primary key clustered (id, Creator))"));
    b.push_back(IfNoTable("tbl_Plan",
                          "create table tbl_Plan (id int IDENTITY(1,1) not null, Title varchar(50) null, Content "
                          "varchar(8000) null, Creator varchar(50) not null, Createtime datetime null default "
                          "(getdate()), IsPrivate bit null default (0), constraint PK_tbl_Plan primary key clustered "
                          "(id, Creator))"));
    // Entries belong to their writer's account, whatever it is called later.
    for (const char* t : {"tbl_schedule", "tbl_Plan"})
        b.push_back(IfNoColumn(t, "CreatorID", std::string("alter table ") + t + " add CreatorID int null"));
    b.push_back(IfNoTable("Ebank",
                          "create table Ebank (Bankid int IDENTITY(1,1) not null, BankGuid uniqueidentifier "
                          "not null, Bankname varchar(50)" +
                              c + " null, Accountname varchar(50)" + c + " null, Passport varchar(50)" + c +
                              " null, Balance money null, REMARK varchar(1000)" + c +
                              " null, constraint PK_Ebank primary key clustered (BankGuid));\n"
                              "create index IX_Ebank on Ebank(BankID)"));
    // The test is the positive one here: the column is dropped while it exists, and later runs
    // pass over it. T-SQL refuses to drop a column that a default constraint or an index still
    // uses, so such an object would have to go first.
    b.push_back("if " + rd::SqlColumnExists("ChargeDetail", "CustomerGUID") +
                " alter table ChargeDetail drop column CustomerGUID");
    b.push_back(IfNoColumn("ChargeDetail", "BankGuid", "alter table ChargeDetail add BankGuid uniqueidentifier null"));
    b.push_back(IfNoColumn("SalesOrderDetail", "PUnit", "alter table SalesOrderDetail add PUnit varchar(50) null"));
    // One batch for each column, so a Customer table that has OrderTimes but not ReturnTimes still
    // gets the missing one.
    for (const char* col : {"OrderTimes", "ReturnTimes", "JiagongTimes"})
        b.push_back(IfNoColumn("Customer", col, std::string("alter table Customer add ") + col + " int null"));
    // The unique index allows a ReturnCode once for each ReturNType: the same code may stand under
    // types 1 and 2, but a second row with type 1 is refused. Confirmed and the audit columns are
    // left to batches below, which serve a new table and an older one alike.
    b.push_back(IfNoTable(
        "ReturnOrder",
        "create table ReturnOrder (ReturnID int IDENTITY(1,1) not null, ReturnGuid uniqueidentifier not null, "
        "ReturnCode varchar(50)" +
            c + " not null, CreateTime datetime null, AddUserID int null, AddUsername varchar(50)" + c +
            " null, Remark varchar(2000)" + c + " null, OrderCode varchar(50)" + c +
            " null, OrderGuid uniqueidentifier null, CompanyCode varchar(50)" + c + " null, CompanyName varchar(50)" +
            c +
            " null, Amount decimal(18,2) null, ReturNType smallint null constraint DF_ReturnOrder_ReturNType default "
            "(1));\ncreate index IX_ReturnOrder on ReturnOrder(CreateTime);\n"
            "create index IX_ReturnOrder_1 on ReturnOrder(OrderCode, CompanyCode);\n"
            "create unique index IX_ReturnOrder_Code on ReturnOrder(ReturnCode, ReturNType)"));
    // The text starts without a trailing comma and each later piece brings its own ", " in front,
    // so the loops can follow one another without a special last column. The closing bracket comes
    // with ReturnGuid.
    std::string returnDetail = "create table ReturnDetail (DetailID int IDENTITY(1,1) not null";
    for (const char* col : {"Pmodel", "Pproductor", "PPackage", "PProductDate", "Packaging"})
        returnDetail += std::string(", ") + col + " varchar(50)" + c + " null";
    returnDetail += ", PQuantity decimal(18,2) null, PCostPrice decimal(18,2) null, PSellPrice decimal(18,2) null";
    for (const char* col : {"StoreLocation", "Marking", "CompanyCode"})
        returnDetail += std::string(", ") + col + " varchar(50)" + c + " null";
    returnDetail += ", PaymentTaxAmount decimal(18,2) null, ReturnGuid uniqueidentifier null)";
    b.push_back(IfNoTable("ReturnDetail", returnDetail));
    // The key is Fieldname alone, so a name can occur only once whatever tbl says, and under this
    // collation Price and price are the same name.
    b.push_back(IfNoTable("tbl_field",
                          "create table tbl_field (FieldID int IDENTITY(1,1) not null, Fieldname "
                          "varchar(50)" +
                              c + " not null, Fieldvalue varchar(50)" + c + " null, tbl varchar(50)" + c +
                              " null, constraint PK_tbl_field primary key clustered (Fieldname))"));
    // Audited is part of this create text, with default 0, so the Audited batch below names only
    // ReturnOrder. Confirmed is not, and arrives with the batches for the four order tables.
    std::string jgOrder =
        "create table JiaGongOrder (SalesOrderID int IDENTITY(1,1) not null, SalesOrderGUID "
        "uniqueidentifier not null";
    for (const char* col : {"OrderCode", "CompanyCode", "CompanyName", "Linkman", "Phone", "Fax"})
        jgOrder += std::string(", ") + col + " varchar(50)" + c + " null";
    jgOrder += ", Address varchar(500)" + c +
               " null, OrderDate datetime null, SalesStatus tinyint null, SalesDate "
               "datetime null, ReleaseMethod varchar(50)" +
               c +
               " null, Deliverdate datetime null, Deliveryman "
               "varchar(50)" +
               c + " null, SalesUserID int null, SalesUserName varchar(50)" + c + " null, SalePart varchar(50)" + c +
               " null, DepositAmount decimal(18,4) null, PayCurrency varchar(30)" + c + " null, PayMethod varchar(30)" +
               c + " null";
    for (const char* col : {"PayAmount", "NeedPay", "TaxRate", "CarriageAmount", "OthersAmount"})
        jgOrder += std::string(", ") + col + " decimal(18,4) null";
    jgOrder += ", ReceMoneyman varchar(50)" + c + " null, Moneydate datetime null, Remark varchar(100)" + c +
               " null, CreateTime datetime null, AddUserID int null, AddUserName varchar(50)" + c +
               " null, Audited bit null constraint DF_JiaGongOrder_Audited default (0), AuditName varchar(50)" + c +
               " null, AuditTime datetime null, constraint PK_JiaGongOrder primary key clustered "
               "(SalesOrderGUID));\ncreate index IX_JiaGongOrder on JiaGongOrder(OrderCode, CompanyCode, CreateTime, "
               "AddUserName)";
    b.push_back(IfNoTable("JiaGongOrder", jgOrder));
    std::string jgDetail =
        "create table JiaGongDetail (SalesOrderDetailID int IDENTITY(1,1) not null, "
        "SalesOrderDetailGUID uniqueidentifier not null";
    for (const char* col : {"PModel", "PProductor", "PPackage", "PProductDate", "Packaging"})
        jgDetail += std::string(", ") + col + " varchar(50)" + c + " null";
    // PPrice is the one amount here that may not be null, and it has no default, so an insert must
    // supply it.
    jgDetail +=
        ", PQuantity decimal(18,4) null, PCostPrice decimal(18,4) null, PPrice decimal(18,4) not null, "
        "PSellPrice decimal(18,4) null";
    for (const char* col : {"StoreLocation", "Marking", "CompanyCode", "ReplaceModel"})
        jgDetail += std::string(", ") + col + " varchar(50)" + c + " null";
    jgDetail += ", PaymentAmount decimal(18,4) null, PaymentTaxAmount decimal(18,4) null, PMemo varchar(100)" + c +
                " null, SalesOrderGUID uniqueidentifier not null, constraint PK_JiaGongDetail primary key clustered "
                "(SalesOrderDetailGUID, SalesOrderGUID))";
    b.push_back(IfNoTable("JiaGongDetail", jgDetail));
    // The stock save adds to Stock.Weight ("Weight=weight+n") and never sets
    // it: it starts at 0, as in the base schema, or the sum stays NULL.
    b.push_back(IfNoColumn("Stock", "Weight",
                           "alter table Stock add Weight decimal(18,4) null constraint DF_Stock_Weight default (0)"));
    // No default here, unlike Stock: a detail row inserted without a weight keeps NULL.
    for (const char* t : {"SalesOrderDetail", "InStockOrderDetail", "ReturnDetail", "JiaGongDetail"})
        b.push_back(IfNoColumn(t, "Weight", std::string("alter table ") + t + " add Weight decimal(18,4) null"));
    // The table's name is part of the constraint's, because constraint names must be unique within
    // a schema. Orders already present get NULL, not 0, since T-SQL applies the default of a new
    // nullable column only to later inserts.
    for (const char* t : {"SalesOrder", "InStockOrder", "ReturnOrder", "JiaGongOrder"})
        b.push_back(IfNoColumn(
            t, "Confirmed",
            std::string("alter table ") + t + " add Confirmed bit null constraint DF_" + t + "_Confirmed default (0)"));
    // Audited stands for all three columns, which one statement adds together. It has no default,
    // so a new return order has NULL there until it is set, where JiaGongOrder starts at 0.
    b.push_back(IfNoColumn("ReturnOrder", "Audited",
                           "alter table ReturnOrder add Audited bit null, AuditName varchar(50) null, AuditTime "
                           "datetime null"));
    b.push_back(IfNoColumn("UserAccount", "ComputerGUID",
                           "alter table UserAccount add ComputerGUID varchar(50) null, ValidationType int null"));
    // A broadcast has no receiver, and its history row must still be kept.
    b.push_back(IfNoTable("HistoryMessage",
                          "create table HistoryMessage (MessageID int IDENTITY(1,1) not null, Receiver varchar(50)" +
                              c + " null, CreateTime datetime null, Msgtype int null, Message varchar(2000)" + c +
                              " null);\ncreate index IX_HistoryMessage on HistoryMessage(CreateTime);\n"
                              "create index IX_HistoryMessage_1 on HistoryMessage(Receiver)"));
    b.push_back(IfNoTable("Tbl_Files",
                          "create table Tbl_Files (FileID int IDENTITY(1,1) not null, AddUserName "
                          "varchar(50)" +
                              c +
                              " not null, CreateTime datetime null, Filetype int null, "
                              "FileName varchar(280) null, Remark varchar(2000) null, Fileext varchar(20) "
                              "null, FileContent varchar(50) null);\ncreate index IX_Tbl_Files on "
                              "Tbl_Files(Filetype)"));
    // The test for yunfei covers huikou and qitafei too. A further column needs its own batch, as
    // this one is skipped once yunfei exists.
    b.push_back(IfNoColumn("SalesOrderDetail", "yunfei",
                           "alter table SalesOrderDetail add yunfei decimal(18,4) null, huikou decimal(18,4) null, "
                           "qitafei decimal(18,4) null"));
    // A goods movement keeps the rows it moved, so that its delete can move
    // the goods back.
    b.push_back(IfNoColumn("stockLD", "SourceStockID",
                           "alter table stockLD add SourceStockID int null, TargetStockGUID varchar(50) null"));
    return b;
}

}  // namespace

// The list is built on the first call and kept until the program ends, so the reference stays
// valid and later calls return the same batches. Initialisation of the local static is
// thread-safe.
const std::vector<std::string>& UpgradeBatches() {
    static const std::vector<std::string> batches = Build();
    return batches;
}

}  // namespace svc
