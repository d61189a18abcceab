-- Base schema of a fresh database.
--
-- The data service runs this script once, when it starts on an empty data
-- folder. It creates every table the service and the clients read or write,
-- already in the shape that the service's upgrade script and the
-- administrator's schema batch bring an older database to, so both find
-- every table and column in place and change nothing.
--
-- Columns that an upgrade adds to an existing table come last, in the order
-- the upgrades add them, so that "select *" lists the same columns as on an
-- upgraded database. Text columns take the database collation
-- (case-insensitive, blind to trailing blanks).
--
-- GUID columns of the tables that no upgrade creates hold the braced text of
-- a GUID (varchar); the tables the upgrades create use uniqueidentifier, as
-- the upgrades declare them.

-- ---------------------------------------------------------------------------
-- Stock and trade
-- ---------------------------------------------------------------------------

create table Stock (
  StockID int identity(1,1) not null,
  StockGUID varchar(50) null,
  Pmodel varchar(50) null,
  PProductor varchar(50) null,
  PPackage varchar(50) null,
  PProductDate varchar(50) null,
  Packaging varchar(50) null,
  StoreLocation varchar(50) null,
  Marking varchar(50) null,
  CompanyCode varchar(50) null,
  ReplaceModel varchar(50) null,
  PCostPrice decimal(18,4) null,
  PPrice decimal(18,4) null,
  PQuantity decimal(18,4) null,
  Punit varchar(50) null,
  PMemo varchar(200) null,
  WarnQuantity int null constraint DF_Stock_WarnQuantity default (0),
  UpdateTime datetime null,
  -- Starts at 0: the stock save adds to it ("Weight=weight+n") and omits it
  -- on insert when it is 0, and NULL plus a number would stay NULL.
  Weight decimal(18,4) null constraint DF_Stock_Weight default (0),
  Description varchar(500) null,
  Description2 varchar(500) null,
  Description3 varchar(500) null,
  constraint PK_Stock primary key clustered (StockID)
);
-- Model searches are prefix LIKEs and key lookups on the model or its substitute.
create index IX_Stock_Pmodel on Stock (Pmodel);
create index IX_Stock_ReplaceModel on Stock (ReplaceModel);
-- The stock list is sorted newest first; the clean-up deletes by date range.
create index IX_Stock_UpdateTime on Stock (UpdateTime);
create index IX_Stock_CompanyCode on Stock (CompanyCode);

create table SalesOrder (
  SalesOrderID int identity(1,1) not null,
  SalesOrderGUID varchar(50) not null,
  OrderCode varchar(50) null,
  CompanyCode varchar(50) null,
  CompanyName varchar(100) null,
  Linkman varchar(50) null,
  Phone varchar(50) null,
  Fax varchar(50) null,
  Address varchar(500) null,
  OrderDate datetime null,
  SalesStatus tinyint null,
  SalesDate datetime null,
  ReleaseMethod varchar(50) null,
  Deliverdate datetime null,
  Deliveryman varchar(50) null,
  SalesUserID int null,
  SalesUserName varchar(50) null,
  SalePart varchar(50) null,
  DepositAmount decimal(18,4) null,
  PayCurrency varchar(30) null,
  PayMethod varchar(30) null,
  PayAmount decimal(18,4) null,
  NeedPay decimal(18,4) null,
  TaxRate decimal(18,4) null,
  CarriageAmount decimal(18,4) null,
  OthersAmount decimal(18,4) null,
  ReceMoneyman varchar(50) null,
  moneydate datetime null,
  Remark varchar(500) null,
  CreateTime datetime null,
  AddUserID int null,
  AddUserName varchar(50) null,
  -- New orders are written without these; the lists and the dashboard look
  -- for unaudited orders with "Audited=0".
  Audited bit null constraint DF_SalesOrder_Audited default (0),
  AuditName varchar(50) null,
  AuditTime datetime null,
  Confirmed bit null constraint DF_SalesOrder_Confirmed default (0),
  Rate decimal(18,4) null,
  constraint PK_SalesOrder primary key clustered (SalesOrderID)
);
create index IX_SalesOrder_GUID on SalesOrder (SalesOrderGUID);
create index IX_SalesOrder_OrderCode on SalesOrder (OrderCode, CompanyCode);
create index IX_SalesOrder_CreateTime on SalesOrder (CreateTime);

create table SalesOrderDetail (
  SalesOrderDetailID int identity(1,1) not null,
  SalesOrderDetailGUID varchar(50) null,
  PModel varchar(50) null,
  PProductor varchar(50) null,
  PPackage varchar(50) null,
  PProductDate varchar(50) null,
  Packaging varchar(50) null,
  StoreLocation varchar(50) null,
  Marking varchar(50) null,
  CompanyCode varchar(50) null,
  ReplaceModel varchar(50) null,
  PQuantity decimal(18,4) null,
  PCostPrice decimal(18,4) null,
  PPrice decimal(18,4) null,
  PSellPrice decimal(18,4) null,
  PaymentAmount decimal(18,4) null,
  PaymentTaxAmount decimal(18,4) null,
  PMemo varchar(200) null,
  SalesOrderGUID varchar(50) null,
  PUnit varchar(50) null,
  Weight decimal(18,4) null,
  yunfei decimal(18,4) null,
  huikou decimal(18,4) null,
  qitafei decimal(18,4) null,
  Returned decimal(18,4) null constraint DF_SalesOrderDetail_Returned default (0),
  Description varchar(500) null,
  Description2 varchar(500) null,
  constraint PK_SalesOrderDetail primary key clustered (SalesOrderDetailID)
);
create index IX_SalesOrderDetail_Order on SalesOrderDetail (SalesOrderGUID);
create index IX_SalesOrderDetail_PModel on SalesOrderDetail (PModel);

create table InStockOrder (
  InStockID int identity(1,1) not null,
  InStockGUID varchar(50) not null,
  OrderCode varchar(50) null,
  CompanyCode varchar(50) null,
  CompanyName varchar(100) null,
  Linkman varchar(50) null,
  Phone varchar(50) null,
  Fax varchar(50) null,
  Address varchar(500) null,
  InStockDate datetime null,
  BuyerUserID int null,
  BuyerUserName varchar(50) null,
  PayCurrency varchar(30) null,
  PayMethod varchar(30) null,
  PayAmount decimal(18,4) null,
  TotalAmount decimal(18,4) null,
  TaxRate decimal(18,4) null,
  ReceiveMan varchar(50) null,
  CarriageAmount decimal(18,4) null,
  OthersAmount decimal(18,4) null,
  Remark varchar(500) null,
  CreateTime datetime null,
  AddUserID int null,
  AddUserName varchar(50) null,
  Audited bit null constraint DF_InStockOrder_Audited default (0),
  AuditName varchar(50) null,
  AuditTime datetime null,
  Confirmed bit null constraint DF_InStockOrder_Confirmed default (0),
  Rate decimal(18,4) null,
  constraint PK_InStockOrder primary key clustered (InStockID)
);
create index IX_InStockOrder_GUID on InStockOrder (InStockGUID);
create index IX_InStockOrder_OrderCode on InStockOrder (OrderCode, CompanyCode);
create index IX_InStockOrder_CreateTime on InStockOrder (CreateTime);

create table InStockOrderDetail (
  InStockDetailID int identity(1,1) not null,
  InStockDetailGUID varchar(50) null,
  PModel varchar(50) null,
  PProductor varchar(50) null,
  PProductDate varchar(50) null,
  PPackage varchar(50) null,
  Packaging varchar(50) null,
  StoreLocation varchar(50) null,
  Marking varchar(50) null,
  Punit varchar(50) null,
  CompanyCode varchar(50) null,
  PQuantity decimal(18,4) null,
  PCostPrice decimal(18,4) null,
  PPrice decimal(18,4) null,
  PayAmount decimal(18,4) null,
  PayTaxAmount decimal(18,4) null,
  PMemo varchar(200) null,
  InStockGUID varchar(50) null,
  Weight decimal(18,4) null,
  Description varchar(500) null,
  Description2 varchar(500) null,
  Description3 varchar(500) null,
  constraint PK_InStockOrderDetail primary key clustered (InStockDetailID)
);
create index IX_InStockOrderDetail_Order on InStockOrderDetail (InStockGUID);

create table JiaGongOrder (
  SalesOrderID int identity(1,1) not null,
  SalesOrderGUID uniqueidentifier not null,
  OrderCode varchar(50) null,
  CompanyCode varchar(50) null,
  CompanyName varchar(50) null,
  Linkman varchar(50) null,
  Phone varchar(50) null,
  Fax varchar(50) null,
  Address varchar(500) null,
  OrderDate datetime null,
  SalesStatus tinyint null,
  SalesDate datetime null,
  ReleaseMethod varchar(50) null,
  Deliverdate datetime null,
  Deliveryman varchar(50) null,
  SalesUserID int null,
  SalesUserName varchar(50) null,
  SalePart varchar(50) null,
  DepositAmount decimal(18,4) null,
  PayCurrency varchar(30) null,
  PayMethod varchar(30) null,
  PayAmount decimal(18,4) null,
  NeedPay decimal(18,4) null,
  TaxRate decimal(18,4) null,
  CarriageAmount decimal(18,4) null,
  OthersAmount decimal(18,4) null,
  ReceMoneyman varchar(50) null,
  Moneydate datetime null,
  Remark varchar(100) null,
  CreateTime datetime null,
  AddUserID int null,
  AddUserName varchar(50) null,
  Audited bit null constraint DF_JiaGongOrder_Audited default (0),
  AuditName varchar(50) null,
  AuditTime datetime null,
  Confirmed bit null constraint DF_JiaGongOrder_Confirmed default (0),
  constraint PK_JiaGongOrder primary key clustered (SalesOrderGUID)
);
create index IX_JiaGongOrder on JiaGongOrder (OrderCode, CompanyCode, CreateTime, AddUserName);

create table JiaGongDetail (
  SalesOrderDetailID int identity(1,1) not null,
  SalesOrderDetailGUID uniqueidentifier not null,
  PModel varchar(50) null,
  PProductor varchar(50) null,
  PPackage varchar(50) null,
  PProductDate varchar(50) null,
  Packaging varchar(50) null,
  PQuantity decimal(18,4) null,
  PCostPrice decimal(18,4) null,
  PPrice decimal(18,4) not null,
  PSellPrice decimal(18,4) null,
  StoreLocation varchar(50) null,
  Marking varchar(50) null,
  CompanyCode varchar(50) null,
  ReplaceModel varchar(50) null,
  PaymentAmount decimal(18,4) null,
  PaymentTaxAmount decimal(18,4) null,
  PMemo varchar(100) null,
  SalesOrderGUID uniqueidentifier not null,
  Weight decimal(18,4) null,
  constraint PK_JiaGongDetail primary key clustered (SalesOrderDetailGUID, SalesOrderGUID)
);

create table ReturnOrder (
  ReturnID int identity(1,1) not null,
  ReturnGuid uniqueidentifier not null,
  ReturnCode varchar(50) not null,
  CreateTime datetime null,
  AddUserID int null,
  AddUsername varchar(50) null,
  Remark varchar(2000) null,
  OrderCode varchar(50) null,
  OrderGuid uniqueidentifier null,
  CompanyCode varchar(50) null,
  CompanyName varchar(50) null,
  Amount decimal(18,2) null,
  ReturNType smallint null constraint DF_ReturnOrder_ReturNType default (1),
  Confirmed bit null constraint DF_ReturnOrder_Confirmed default (0),
  Audited bit null,
  AuditName varchar(50) null,
  AuditTime datetime null,
  Rate decimal(18,4) null,
  PayCurrency varchar(50) null
);
create index IX_ReturnOrder on ReturnOrder (CreateTime);
create index IX_ReturnOrder_1 on ReturnOrder (OrderCode, CompanyCode);
-- A number is taken once within a kind of return.
create unique index IX_ReturnOrder_Code on ReturnOrder (ReturnCode, ReturnType);

create table ReturnDetail (
  DetailID int identity(1,1) not null,
  Pmodel varchar(50) null,
  Pproductor varchar(50) null,
  PPackage varchar(50) null,
  PProductDate varchar(50) null,
  Packaging varchar(50) null,
  PQuantity decimal(18,2) null,
  PCostPrice decimal(18,2) null,
  PSellPrice decimal(18,2) null,
  StoreLocation varchar(50) null,
  Marking varchar(50) null,
  CompanyCode varchar(50) null,
  PaymentTaxAmount decimal(18,2) null,
  ReturnGuid uniqueidentifier null,
  Weight decimal(18,4) null
);

create table QuotePrice (
  QuotePriceID int identity(1,1) not null,
  QuotePriceGUID varchar(50) not null,
  PModel varchar(50) null,
  PProductor varchar(50) null,
  PProductDate varchar(50) null,
  PPackage varchar(50) null,
  PQuantity decimal(18,4) null,
  CompanyCode varchar(30) null,
  Linkman varchar(50) null,
  Phone varchar(50) null,
  ExpectPrice varchar(50) null,
  QuotePrice varchar(50) null,
  Remark varchar(500) null,
  AddUserID int null,
  AddUserName varchar(50) null,
  CreateTime datetime null,
  Finished int null constraint DF_QuotePrice_Finished default (0),
  OrderLevel varchar(50) null,
  huoqi varchar(20) null,
  quotetype int null,
  Description varchar(500) null,
  Description2 varchar(500) null,
  Updatetime datetime null,
  UpdateUserID int null,
  constraint PK_QuotePrice primary key clustered (QuotePriceID)
);
create index IX_QuotePrice_GUID on QuotePrice (QuotePriceGUID);
create index IX_QuotePrice_PModel on QuotePrice (PModel);

create table QuoteBao (
  baoID int identity(1,1) not null,
  QuotePriceGUID varchar(50) null,
  BaoCmpCode varchar(50) null,
  BaoLinkMan varchar(50) null,
  BaoPhone varchar(50) null,
  QuotePrice varchar(50) null,
  AddTime datetime null,
  Remark varchar(500) null,
  AddUserID int null,
  AddUserName varchar(50) null,
  constraint PK_QuoteBao primary key clustered (baoID)
);
create index IX_QuoteBao_Quote on QuoteBao (QuotePriceGUID);

create table StockHistory (
  HistoryID int identity(1,1) not null,
  QryKeyWord varchar(2000) null,
  Createtime datetime null,
  AddUserID int null,
  AddUserName varchar(50) null,
  constraint PK_StockHistory primary key clustered (HistoryID)
);
create index IX_StockHistory_User on StockHistory (AddUserID);

create table stockLD (
  ID int identity(1,1) not null,
  Pmodel varchar(50) null,
  PProductor varchar(50) null,
  PProductDate varchar(50) null,
  PPackage varchar(50) null,
  PUnit varchar(50) null,
  StoreLocation varchar(50) null,
  CompanyCode varchar(50) null,
  Packaging varchar(50) null,
  Marking varchar(50) null,
  TargetLocation varchar(50) null,
  AddUserID int null,
  Username varchar(50) null,
  PQuantity decimal(18,4) null,
  CreateTime datetime null,
  Description varchar(500) null,
  Pprice decimal(18,4) null,
  TotalCount decimal(18,4) null,
  Customer varchar(50) null,
  Linkman varchar(50) null,
  Tel varchar(50) null,
  Fax varchar(50) null,
  Address varchar(50) null,
  DeliveryDate datetime null,
  SourceStockID int null,
  TargetStockGUID varchar(50) null
);

create table DingBuyOrder (
  DingGUID uniqueidentifier not null,
  ID int identity(1,1) not null,
  OrderCode varchar(50) null,
  DingDate datetime null,
  BuyerUserID int null,
  BuyerUserName varchar(50) null,
  HeTong varchar(50) null,
  CompanyCode varchar(50) null,
  CompanyName varchar(50) null,
  Linkman varchar(50) null,
  Phone varchar(50) null,
  Address varchar(500) null,
  PayMethod varchar(30) null,
  PayCurrency varchar(30) null,
  DeliveryType varchar(30) null,
  TotalAmount decimal(12,4) null,
  Rate decimal(18,4) null,
  CarriageAmount decimal(12,2) null,
  DingJing decimal(12,4) null,
  OthersAmount decimal(12,2) null,
  IncludeTax bit null,
  TaxRate decimal(12,2) null,
  Remark varchar(500) null,
  CreateTime datetime null,
  AddUserID int null,
  AddUserName varchar(50) null,
  Audited bit null,
  AuditName varchar(50) null,
  AuditTime datetime null,
  IsCanceled bit null,
  Finished bit null,
  FinishTime datetime null,
  constraint PK_DingBuyOrder primary key clustered (DingGUID)
);

create table DingBuyOrderDetail (
  DetailGUID uniqueidentifier not null,
  DetailID int identity(1,1) not null,
  PModel varchar(50) null,
  PProductor varchar(50) null,
  PPackage varchar(50) null,
  PProductDate varchar(50) null,
  Punit varchar(50) null,
  PQuantity decimal(12,2) null,
  PPrice decimal(12,4) not null,
  StoreLocation varchar(50) null,
  PayAmount decimal(18,2) null,
  Pmemo varchar(100) null,
  Packaging varchar(50) null,
  Marking varchar(50) null,
  NeedDate datetime null,
  RecvDate datetime null,
  RecvQuantity decimal(12,2) null,
  DingGUID uniqueidentifier not null
);
create index IX_DingBuyOrderDetail_Ding on DingBuyOrderDetail (DingGUID);

create table DingSellOrder (
  DingGUID uniqueidentifier not null,
  ID int identity(1,1) not null,
  OrderCode varchar(50) null,
  DingDate datetime null,
  SellerUserID int null,
  SellerUserName varchar(50) null,
  HeTong varchar(50) null,
  CompanyCode varchar(50) null,
  CompanyName varchar(50) null,
  Linkman varchar(50) null,
  Phone varchar(50) null,
  Address varchar(500) null,
  PayMethod varchar(30) null,
  PayCurrency varchar(30) null,
  DeliveryType varchar(30) null,
  TotalAmount decimal(12,4) null,
  Rate decimal(18,4) null,
  CarriageAmount decimal(12,2) null,
  DingJing decimal(12,4) null,
  OthersAmount decimal(12,2) null,
  IncludeTax bit null,
  TaxRate decimal(12,2) null,
  Remark varchar(500) null,
  CreateTime datetime null,
  AddUserID int null,
  AddUserName varchar(50) null,
  Audited bit null,
  AuditName varchar(50) null,
  AuditTime datetime null,
  IsCanceled bit null,
  Finished bit null,
  FinishTime datetime null,
  constraint PK_DingSellOrder primary key clustered (DingGUID)
);

create table DingSellOrderDetail (
  DetailGUID uniqueidentifier not null,
  DetailID int identity(1,1) not null,
  PModel varchar(50) null,
  PProductor varchar(50) null,
  PPackage varchar(50) null,
  PProductDate varchar(50) null,
  Punit varchar(50) null,
  PQuantity decimal(12,2) null,
  PPrice decimal(12,4) not null,
  StoreLocation varchar(50) null,
  PayAmount decimal(18,2) null,
  Pmemo varchar(100) null,
  Packaging varchar(50) null,
  Marking varchar(50) null,
  NeedDate datetime null,
  SendDate datetime null,
  SendQuantity decimal(12,2) null,
  CustomNum varchar(50) null,
  DingGUID uniqueidentifier not null
);
create index IX_DingSellOrderDetail_Ding on DingSellOrderDetail (DingGUID);

create table ShareStock (
  ShareID int identity(1,1) not null,
  ShareGuid varchar(50) null,
  Pmodel varchar(50) null,
  Pproductor varchar(50) null,
  PPackage varchar(50) null,
  PProductDate varchar(50) null,
  Batchprice decimal(18,4) null,
  PSellPrice decimal(18,4) null,
  CmpCode varchar(50) null,
  Pmemo varchar(200) null,
  StartTime datetime null constraint DF_ShareStock_StartTime default (getdate()),
  EndTime datetime null,
  UpdateTime datetime null constraint DF_ShareStock_UpdateTime default (getdate()),
  -- Own rows are inserted without a status and count as not yet sent.
  Status int null constraint DF_ShareStock_Status default (0),
  Locked bit null constraint DF_ShareStock_Locked default (0),
  constraint PK_ShareStock primary key clustered (ShareID)
);

-- ---------------------------------------------------------------------------
-- Customers and suppliers
-- ---------------------------------------------------------------------------

create table Customer (
  CustomerID int identity(1,1) not null,
  CustomerGUID varchar(50) null,
  CompanyName varchar(100) null,
  Py varchar(100) null,
  Homepage varchar(200) null,
  Address varchar(500) null,
  LinkMan varchar(50) null,
  Phone varchar(50) null,
  Fax varchar(50) null,
  Bank varchar(100) null,
  BankCount varchar(100) null,
  CompanyCode varchar(50) null,
  PrimaryBusiness varchar(4000) null,
  CustomerLevel varchar(50) null,
  Postcode varchar(20) null,
  Introduction varchar(4000) null,
  Remark varchar(2000) null,
  CustomerType int null,
  AddUserID int null,
  AddUserName varchar(50) null,
  CreateTime datetime null,
  UpdateTime datetime null,
  UpdateUserid int null,
  OrderTimes int null,
  ReturnTimes int null,
  JiagongTimes int null,
  zq int null constraint DF_Customer_zq default (7),
  Xingyong decimal(18,4) null,
  constraint PK_Customer primary key clustered (CustomerID)
);
create index IX_Customer_CompanyCode on Customer (CompanyCode, CustomerType);
create index IX_Customer_GUID on Customer (CustomerGUID);

create table CustomerMan (
  ContactID int identity(1,1) not null,
  ContactGUID varchar(50) null,
  CustomerGuid varchar(50) null,
  Name varchar(50) null,
  Position varchar(50) null,
  Telephone varchar(50) null,
  Mobile varchar(50) null,
  Email varchar(100) null,
  QQ varchar(50) null,
  Msn varchar(100) null,
  constraint PK_CustomerMan primary key clustered (ContactID)
);
create index IX_CustomerMan_Customer on CustomerMan (CustomerGuid);

create table customTrace (
  TraceID int identity(1,1) not null,
  Title varchar(100) null,
  Message varchar(4000) null,
  Remark varchar(1000) null,
  CustomerID int null,
  adduserid int null,
  addusername varchar(50) null,
  TraceTime datetime null,
  CreateTime datetime null,
  constraint PK_customTrace primary key clustered (TraceID)
);
create index IX_customTrace_Customer on customTrace (CustomerID);

create table NoticeInfo (
  NoticeID int identity(1,1) not null,
  noticeguid varchar(50) null,
  title varchar(200) null,
  message varchar(500) null,
  createtime datetime null,
  receuserid int null,
  noticetype int null,
  constraint PK_NoticeInfo primary key clustered (NoticeID)
);
create index IX_NoticeInfo_User on NoticeInfo (receuserid, noticetype);

-- ---------------------------------------------------------------------------
-- Money
-- ---------------------------------------------------------------------------

create table MoneyNeed (
  NeedID int identity(1,1) not null,
  NeedGuid varchar(50) null,
  OrderCode varchar(50) null,
  CompanyCode varchar(50) null,
  CompanyName varchar(100) null,
  SalesUserName varchar(50) null,
  NeedPay decimal(18,4) null,
  Payed decimal(18,4) null constraint DF_MoneyNeed_Payed default (0),
  AddUserID int null,
  AddUserName varchar(50) null,
  MoneyType int null,
  MoneyDate datetime null,
  Remark varchar(500) null,
  CreateTime datetime null constraint DF_MoneyNeed_CreateTime default (getdate()),
  Rate decimal(18,4) null,
  PayCurrency varchar(50) null,
  constraint PK_MoneyNeed primary key clustered (NeedID)
);
create index IX_MoneyNeed_Guid on MoneyNeed (NeedGuid);
create index IX_MoneyNeed_Company on MoneyNeed (CompanyCode, MoneyType);

create table ChargeDetail (
  DetailID int identity(1,1) not null,
  CompanyCode varchar(50) null,
  CompanyName varchar(100) null,
  OrderCode varchar(50) null,
  OrderGuid varchar(50) null,
  ItemID int null,
  Pitem varchar(100) null,
  Description varchar(500) null,
  TotalCount decimal(18,4) null,
  CagOrIcm int null,
  AddUserName varchar(50) null,
  AddTime datetime null constraint DF_ChargeDetail_AddTime default (getdate()),
  Audited bit null constraint DF_ChargeDetail_Audited default (0),
  AuditName varchar(50) null,
  AuditTime datetime null,
  NeedGUID varchar(50) null,
  BankGuid uniqueidentifier null,
  Rate decimal(18,4) null,
  PayCurrency varchar(50) null,
  constraint PK_ChargeDetail primary key clustered (DetailID)
);
create index IX_ChargeDetail_OrderCode on ChargeDetail (OrderCode);
create index IX_ChargeDetail_AddTime on ChargeDetail (AddTime);

create table Cag_Item (
  ItemID int identity(1,1) not null,
  Pitem varchar(50) null,
  CagOrIcm int null,
  constraint PK_Cag_Item primary key clustered (ItemID)
);

create table Ebank (
  Bankid int identity(1,1) not null,
  BankGuid uniqueidentifier not null,
  Bankname varchar(50) null,
  Accountname varchar(50) null,
  Passport varchar(50) null,
  Balance money null,
  REMARK varchar(1000) null,
  constraint PK_Ebank primary key clustered (BankGuid)
);
create index IX_Ebank on Ebank (BankID);

create table Currency (
  ID int identity(1,1) not null,
  Name varchar(50) not null,
  CurrencyCode varchar(5) not null,
  Rate decimal(18,4) null,
  Published bit not null,
  DisplayOrder int not null,
  CreateTime datetime null,
  UpdateTime datetime null,
  constraint PK_Currency primary key clustered (ID)
);

-- ---------------------------------------------------------------------------
-- Accounts, departments and rights
-- ---------------------------------------------------------------------------

create table UserAccount (
  UserID int identity(1,1) not null,
  Username varchar(50) not null,
  UserPwd varchar(200) null,
  RealName varchar(50) null,
  Tel varchar(50) null,
  UserType int null constraint DF_UserAccount_UserType default (0),
  AccountStatus int null constraint DF_UserAccount_AccountStatus default (1),
  Onlinestatus int null constraint DF_UserAccount_Onlinestatus default (0),
  LastLoginTime datetime null,
  LastLoginIP varchar(50) null,
  -- Every accepted login adds one; NULL would never count.
  LoginTimes int null constraint DF_UserAccount_LoginTimes default (0),
  ComputerGUID varchar(50) null,
  ValidationType int null,
  constraint PK_UserAccount primary key clustered (UserID)
);
create index IX_UserAccount_Username on UserAccount (Username);

create table UserDepart (
  DepartID int identity(1,1) not null,
  DepartName varchar(50) null,
  ManagerUserID int null constraint DF_UserDepart_ManagerUserID default (0),
  constraint PK_UserDepart primary key clustered (DepartID)
);

create table User2Depart (
  DepartID int not null,
  UserID int not null
);
create index IX_User2Depart_User on User2Depart (UserID);
create index IX_User2Depart_Depart on User2Depart (DepartID);

create table UserPrivilege (
  DepartID int not null,
  ItemName varchar(100) null,
  CnName varchar(100) null
);
create index IX_UserPrivilege_Depart on UserPrivilege (DepartID);

create table UserGrid (
  DepartID int not null,
  ColName varchar(50) null
);
create index IX_UserGrid_Depart on UserGrid (DepartID);

create table HideColumn (
  ID int identity(1,1) not null,
  DepartID int not null,
  ColName varchar(50) null,
  constraint PK_HideColumn primary key clustered (ID)
);

create table tbl_field (
  FieldID int identity(1,1) not null,
  Fieldname varchar(50) not null,
  Fieldvalue varchar(50) null,
  tbl varchar(50) null,
  constraint PK_tbl_field primary key clustered (Fieldname)
);

create table OperationLog (
  LogID int identity(1,1) not null,
  LogGuid varchar(50) null,
  Userid int null,
  Username varchar(50) null,
  CreateTime datetime null constraint DF_OperationLog_CreateTime default (getdate()),
  OperateName varchar(200) null,
  OldData varchar(max) null,
  NewData varchar(max) null,
  OperateType int null,
  RequestIp varchar(100) null,
  constraint PK_OperationLog primary key clustered (LogID)
);
create index IX_OperationLog_CreateTime on OperationLog (CreateTime);

-- ---------------------------------------------------------------------------
-- Own company, settings and print templates
-- ---------------------------------------------------------------------------

create table Companys (
  CompanyID int identity(1,1) not null,
  CompanyCode varchar(50) null,
  CompanyName varchar(100) null,
  CompanyEngName varchar(200) null,
  Telephone varchar(50) null,
  Fax varchar(50) null,
  Linkman varchar(50) null,
  Homepage varchar(200) null,
  Address varchar(500) null,
  PostCode varchar(20) null,
  chkxingyong bit null,
  constraint PK_Companys primary key clustered (CompanyID)
);

create table printset (
  setname varchar(50) null,
  setvalue varchar(50) null
);
create index IX_printset_setname on printset (setname);

create table PrintTemplate (
  setid int identity(1,1) not null,
  PrintItem varchar(50) null,
  Template varchar(max) null,
  MD5 varchar(50) null,
  constraint PK_PrintTemplate primary key clustered (setid)
);
create index IX_PrintTemplate_Item on PrintTemplate (PrintItem);

-- ---------------------------------------------------------------------------
-- Messages, office and shared files
-- ---------------------------------------------------------------------------

create table LeaveMsg (
  OffMsgID int identity(1,1) not null,
  Receiver varchar(50) not null,
  Message varchar(7000) not null,
  CreateTime datetime null constraint DF_LeaveMsg_CreateTime default (getdate()),
  MsgStatus tinyint not null constraint DF_LeaveMsg_UnRead default (1),
  constraint PK_LeaveMsg primary key clustered (OffMsgID, Receiver, MsgStatus)
);

-- Receiver stays empty for broadcasts, which are kept in the history too.
create table HistoryMessage (
  MessageID int identity(1,1) not null,
  Receiver varchar(50) null,
  CreateTime datetime null,
  Msgtype int null,
  Message varchar(2000) null
);
create index IX_HistoryMessage on HistoryMessage (CreateTime);
create index IX_HistoryMessage_1 on HistoryMessage (Receiver);

create table tbl_schedule (
  id int identity(1,1) not null,
  ScheDate smalldatetime null,
  Title varchar(50) null,
  Content varchar(8000) null,
  Creator varchar(50) not null,
  Createtime datetime null default (getdate()),
  IsPrivate bit null default (0),
  MarkContent varchar(8000) null,
  Marker varchar(50) null,
  MarkTime smalldatetime null,
  CreatorID int null,
  constraint PK_tbl_schedule primary key clustered (id, Creator)
);

create table tbl_Plan (
  id int identity(1,1) not null,
  Title varchar(50) null,
  Content varchar(8000) null,
  Creator varchar(50) not null,
  Createtime datetime null default (getdate()),
  IsPrivate bit null default (0),
  CreatorID int null,
  constraint PK_tbl_Plan primary key clustered (id, Creator)
);

create table Tbl_Files (
  FileID int identity(1,1) not null,
  AddUserName varchar(50) not null,
  CreateTime datetime null,
  Filetype int null,
  FileName varchar(280) null,
  Remark varchar(2000) null,
  Fileext varchar(20) null,
  FileContent varchar(50) null
);
create index IX_Tbl_Files on Tbl_Files (Filetype);

create table Gonggao (
  ID int identity(1,1) not null,
  Content varchar(5000) not null,
  Createtime datetime null,
  constraint PK_Gonggao primary key clustered (ID)
);
