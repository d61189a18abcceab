/*
 * Builds the list of SQL Server statements that bring an older database up to the columns and
 * tables the client uses. Each entry starts with an existence test from ColumnMissing or
 * TableMissing, followed by the statement it guards. The two Ding column builders supply the parts
 * that the purchase and sales order tables have in common. The order of the list matters where a
 * later entry alters a table that an earlier one creates, as with stockLD. Nothing is executed
 * here; the caller sends the list.
 */
#include "CorvaClient/shell/schema_batch.h"

#include "remotedata/text/sql_value.h"

namespace shell {
namespace {

// Gives only the condition, ending in a space, so the statement can be appended directly. In T-SQL
// an if governs just the next statement, so an entry with several statements must wrap them in
// begin and end; otherwise the second would run even when the column exists.
QString ColumnMissing(const char* table, const char* column) {
    return QString::fromStdString("if not " + rd::SqlColumnExists(table, column) + " ");
}

// The same prefix for a whole table. An existing table is left as it is, so a column added to a
// create statement later does not reach databases that already have the table; that takes a
// separate ColumnMissing entry.
QString TableMissing(const char* table) {
    return QString::fromStdString("if not " + rd::SqlTableExists(table) + " ");
}

// Column list shared by the two order tables. The argument fills both places marked %1: "Buyer"
// gives BuyerUserID and BuyerUserName, "Seller" gives SellerUserID and SellerUserName. A column
// added here reaches newly created tables of both kinds.
QString DingOrderColumns(const char* person) {
    return QStringLiteral(
               "DingGUID uniqueidentifier not null, ID int identity(1,1) not null, OrderCode varchar(50) null, "
               "DingDate datetime null, %1UserID int null, %1UserName varchar(50) null, HeTong varchar(50) null, "
               "CompanyCode varchar(50) null, CompanyName varchar(50) null, Linkman varchar(50) null, "
               "Phone varchar(50) null, Address varchar(500) null, PayMethod varchar(30) null, "
               "PayCurrency varchar(30) null, DeliveryType varchar(30) null, TotalAmount decimal(12,4) null, "
               "Rate decimal(18,4) null, CarriageAmount decimal(12,2) null, DingJing decimal(12,4) null, "
               "OthersAmount decimal(12,2) null, IncludeTax bit null, TaxRate decimal(12,2) null, "
               "Remark varchar(500) null, CreateTime datetime null, AddUserID int null, AddUserName varchar(50) null, "
               "Audited bit null, AuditName varchar(50) null, AuditTime datetime null, IsCanceled bit null, "
               "Finished bit null, FinishTime datetime null")
        .arg(QLatin1String(person));
}

// Column list shared by the two detail tables. The first argument names the movement, so "Recv"
// gives RecvDate and RecvQuantity. The second is inserted in front of DingGUID as it stands, so
// column text passed there must bring its own trailing comma and space.
QString DingDetailColumns(const char* moved, const char* extra) {
    return QStringLiteral(
               "DetailGUID uniqueidentifier not null, DetailID int identity(1,1) not null, PModel varchar(50) null, "
               "PProductor varchar(50) null, PPackage varchar(50) null, PProductDate varchar(50) null, "
               "Punit varchar(50) null, PQuantity decimal(12,2) null, PPrice decimal(12,4) not null, "
               "StoreLocation varchar(50) null, PayAmount decimal(18,2) null, Pmemo varchar(100) null, "
               "Packaging varchar(50) null, Marking varchar(50) null, NeedDate datetime null, "
               "%1Date datetime null, %1Quantity decimal(12,2) null, %2DingGUID uniqueidentifier not null")
        .arg(QLatin1String(moved), QLatin1String(extra));
}

}  // namespace

QStringList SchemaUpgradeBatch() {
    QStringList batch;
    // Two statements under one test, hence begin and end. The default of 0 applies to rows
    // inserted later; rows that exist when the column is added hold NULL in Returned.
    batch << ColumnMissing("SalesOrderDetail", "Returned") +
                 "begin alter table SalesOrderDetail add Returned decimal(18,4) "
                 "alter table SalesOrderDetail with nocheck add constraint DF_SalesOrderDetail_Returned "
                 "default (0) for Returned end";
    // Description stands for the whole group of four columns. A table that already has Description
    // gets none of the others, so a further column needs an entry with its own test.
    batch << ColumnMissing("QuotePrice", "Description") +
                 "alter table QuotePrice add Description varchar(500) NULL, Description2 varchar(500) NULL, "
                 "Updatetime datetime NULL, UpdateUserID int NULL";
    batch << ColumnMissing("InStockOrder", "Rate") + "alter table InStockOrder add Rate decimal(18,4) NULL";
    batch << ColumnMissing("SalesOrder", "Rate") + "alter table SalesOrder add Rate decimal(18,4) NULL";
    // These three tables get PayCurrency together with Rate, and Rate alone is tested. The first
    // pass yields "alter table ReturnOrder add Rate ..., PayCurrency ...".
    for (const char* table : {"ReturnOrder", "MoneyNeed", "ChargeDetail"})
        batch << ColumnMissing(table, "Rate") + QStringLiteral(
                                                    "alter table %1 add Rate decimal(18,4) NULL, "
                                                    "PayCurrency varchar(50) NULL")
                                                    .arg(QLatin1String(table));
    // The session start may insert the first currency into this table right after the batch. ID is
    // generated by the server, and the setup form uses it to address a row. CurrencyCode holds at
    // most 5 characters.
    batch << TableMissing("Currency") +
                 "CREATE TABLE [dbo].[Currency] ([ID] [int] IDENTITY(1,1) NOT NULL, [Name] [varchar](50) NOT NULL, "
                 "[CurrencyCode] [varchar](5) NOT NULL, [Rate] [decimal](18, 4) NULL, [Published] [bit] NOT NULL, "
                 "[DisplayOrder] [int] NOT NULL, [CreateTime] [datetime] NULL, [UpdateTime] [datetime] NULL, "
                 "CONSTRAINT [PK_Currency] PRIMARY KEY CLUSTERED ([ID] ASC)) ON [PRIMARY]";
    batch << ColumnMissing("Stock", "Description") +
                 "alter table Stock add Description varchar(500) NULL, Description2 varchar(500) NULL, "
                 "Description3 varchar(500) NULL";
    // Tests yunfei for its group of three columns. SalesOrderDetail appears in three entries with
    // different tests, so each group is added independently of the others.
    batch << ColumnMissing("SalesOrderDetail", "yunfei") +
                 "alter table SalesOrderDetail add yunfei decimal(18,4) NULL, huikou decimal(18,4) NULL, "
                 "qitafei decimal(18,4) NULL";
    batch << ColumnMissing("SalesOrderDetail", "Description") +
                 "alter table SalesOrderDetail add Description varchar(500) NULL, Description2 varchar(500) NULL";
    batch << ColumnMissing("InStockOrderDetail", "Description") +
                 "alter table InStockOrderDetail add Description varchar(500) NULL, Description2 varchar(500) NULL, "
                 "Description3 varchar(500) NULL";
    batch << TableMissing("Gonggao") +
                 "CREATE TABLE [dbo].[Gonggao] ([ID] [int] IDENTITY(1,1) NOT NULL, [Content] [varchar](5000) NOT NULL, "
                 "[Createtime] [datetime] NULL, CONSTRAINT [PK_Gonggao] PRIMARY KEY CLUSTERED ([ID] ASC)) ON [PRIMARY]";
    batch << TableMissing("HideColumn") +
                 "CREATE TABLE [dbo].[HideColumn] ([ID] [int] IDENTITY(1,1) NOT NULL, [DepartID] [int] NOT NULL, "
                 "[ColName] [varchar](50) NULL, CONSTRAINT [PK_HideColumn] PRIMARY KEY CLUSTERED ([ID] ASC)) ON "
                 "[PRIMARY]";
    // The text columns name their collation explicitly, so they do not follow the default of the
    // database. Comparing them with columns of another collation can need a COLLATE clause in the
    // query.
    batch << TableMissing("stockLD") +
                 "CREATE TABLE [dbo].[stockLD] ([ID] [int] IDENTITY(1,1) NOT NULL, "
                 "[Pmodel] [varchar](50) COLLATE Chinese_PRC_CI_AS NULL, [PProductor] [varchar](50) COLLATE "
                 "Chinese_PRC_CI_AS NULL, "
                 "[PProductDate] [varchar](50) COLLATE Chinese_PRC_CI_AS NULL, [PPackage] [varchar](50) COLLATE "
                 "Chinese_PRC_CI_AS NULL, "
                 "[PUnit] [varchar](50) COLLATE Chinese_PRC_CI_AS NULL, [StoreLocation] [varchar](50) COLLATE "
                 "Chinese_PRC_CI_AS NULL, "
                 "[CompanyCode] [varchar](50) COLLATE Chinese_PRC_CI_AS NULL, [Packaging] [varchar](50) COLLATE "
                 "Chinese_PRC_CI_AS NULL, "
                 "[Marking] [varchar](50) COLLATE Chinese_PRC_CI_AS NULL, [TargetLocation] [varchar](50) COLLATE "
                 "Chinese_PRC_CI_AS NULL, "
                 "[AddUserID] [int] NULL, [Username] [varchar](50) COLLATE Chinese_PRC_CI_AS NULL, "
                 "[PQuantity] [decimal](18, 4) NULL, [CreateTime] [datetime] NULL, "
                 "[Description] [varchar](500) COLLATE Chinese_PRC_CI_AS NULL) ON [PRIMARY]";
    // Has to follow the entry that creates stockLD. A newly created table lacks these eight
    // columns too and gets them here, so new and old databases end up with the same set.
    batch << ColumnMissing("stockLD", "Pprice") +
                 "begin alter table stockLD add Pprice decimal(18,4) "
                 "alter table stockLD add TotalCount decimal(18,4) "
                 "alter table stockLD add Customer varchar(50) "
                 "alter table stockLD add Linkman varchar(50) "
                 "alter table stockLD add Tel varchar(50) "
                 "alter table stockLD add Fax varchar(50) "
                 "alter table stockLD add Address varchar(50) "
                 "alter table stockLD add DeliveryDate datetime end";
    // A movement keeps the rows it moved, so that its delete moves the goods back.
    batch << ColumnMissing("stockLD", "SourceStockID") +
                 "begin alter table stockLD add SourceStockID int "
                 "alter table stockLD add TargetStockGUID varchar(50) end";
    // New customers get 7 in zq through the default, while customers already stored keep NULL.
    // Xingyong has no default.
    batch << ColumnMissing("Customer", "zq") +
                 "begin alter table Customer add zq int "
                 "alter table Customer add Xingyong decimal(18,4) "
                 "alter table Customer with nocheck add constraint DF_Customer_zq default (7) for zq end";
    // The setup form reads this column when it is shown and writes it with the company profile, so
    // its update depends on this entry having run.
    batch << ColumnMissing("Companys", "chkxingyong") + "alter table Companys add chkxingyong bit";
    // The key is DingGUID, which the server does not generate here: the column has no default, so
    // an insert must supply the value. ID is the identity column beside it.
    batch << TableMissing("DingBuyOrder") +
                 QStringLiteral(
                     "CREATE TABLE [dbo].[DingBuyOrder] (%1, CONSTRAINT [PK_DingBuyOrder] PRIMARY KEY "
                     "CLUSTERED ([DingGUID] ASC)) ON [PRIMARY]")
                     .arg(DingOrderColumns("Buyer"));
    // Detail rows point to their order through DingGUID. No foreign key is declared, so the server
    // does not remove them along with the order.
    batch << TableMissing("DingBuyOrderDetail") +
                 QStringLiteral("CREATE TABLE [dbo].[DingBuyOrderDetail] (%1) ON [PRIMARY]")
                     .arg(DingDetailColumns("Recv", ""));
    batch << TableMissing("DingSellOrder") +
                 QStringLiteral(
                     "CREATE TABLE [dbo].[DingSellOrder] (%1, CONSTRAINT [PK_DingSellOrder] PRIMARY KEY "
                     "CLUSTERED ([DingGUID] ASC)) ON [PRIMARY]")
                     .arg(DingOrderColumns("Seller"));
    // Sales details carry one column more than purchase details, CustomNum, passed with the comma
    // that separates it from DingGUID.
    batch << TableMissing("DingSellOrderDetail") +
                 QStringLiteral("CREATE TABLE [dbo].[DingSellOrderDetail] (%1) ON [PRIMARY]")
                     .arg(DingDetailColumns("Send", "CustomNum varchar(50) null, "));
    return batch;
}

}  // namespace shell
