select * from stockLD

select CreateTime,QryKeyWord,AddUserName from stockHistory Where (CreateTime between 'A' and 'A')

update 'A' set 'A'=:'A' where 'A'=1

select 1

Select * from 'A'

Update 1 Set 1=1,1 where 'A'='A'

insert into 1(1) values (1)

delete from 1 where 'A'=1

select fieldname,fieldvalue from tbl_field order by Fieldid

select ColName from HideColumn where DepartID in (select DepartID from User2Depart where Userid=1)

Insert into OperationLog(LogGuid,Userid,Username,OperateName,OldData,NewData,OperateType,RequestIp)Values('A',1,'A','A','A','A',1,'A')

select Username from useraccount

select * from Ebank

select * from Currency Order by DisplayOrder

select * from Customer where Customertype=1  order by CompanyName

select * from Customer where Customertype=1  and adduserid=1 order by CompanyName

select * from Customer where Customertype=2  order by CompanyName

select * from Customer where Customertype=2  and adduserid=1 order by CompanyName

select distinct(companycode) FROM Stock

Insert into StockHistory(QryKeyWord,Createtime,AddUserID,AddUserName)values('A','A',1,'A')

select top 10 QryKeyWord from StockHistory where adduserid=1 Order by HistoryID desc

select * from Customer Where CustomerGUID=1

select top 1 * from Customer Where CompanyCode=1 and (CustomerType=1)

select customertype from customer where companycode='A' and customertype=1

Insert into Customer (CustomerGUID,CompanyName,Py,Homepage,Address,LinkMan,Phone,Fax,Bank,BankCount,CompanyCode,PrimaryBusiness,CustomerLevel,Postcode,Introduction,Remark,CustomerType,AddUserID,AddUserName,CreateTime,UpdateTime,UpdateUserid,zq,xingyong)values('A','A','A','A','A','A','A','A','A','A','A','A','A','A','A','A',1,1,'A','A','A',1,1,1.50)

select * from CustomerMan Where CustomerGUID=1

select * from CustomerMan

insert into CustomerMan(CustomerGuid,ContactGUID,[Name],[Position],Telephone,Mobile,Email,QQ,Msn)values('A','A','A','A','A','A','A','A','A')

select top 1 stockid from stock where 1

Update stock set pquantity=pquantity+1,Weight=weight+11,PcostPrice=11,Pprice=1 where stockid=1

Insert into stock (1)Values(1)

Truncate table stock

Delete from Stock 1

insert into QuotePrice([QuotePriceGUID],[PModel],[PProductor],[PProductDate],[PPackage],[PQuantity],[CompanyCode],[Linkman],[Phone],[ExpectPrice],[Remark],[AddUserID],[AddUserName],[CreateTime],[Finished],[OrderLevel],huoqi,quotetype,UpdateTime,UpdateUserID)values('A','A','A','A', 'A',1.50,'A','A','A','A','A', 1,'A','A',1,'A','A',1,'A',1)

Insert into QuoteBao(QuotePriceGUID,BaoCmpCode,BaoLinkMan,BaoPhone,QuotePrice,AddTime,Remark,AddUserID,AddUserName)Values('A','A','A','A','A','A','A',1,'A')

Update QuotePrice Set PModel='A',PProductor='A',PProductDate='A',PPackage='A',PQuantity=1.50,CompanyCode='A',Linkman='A',Phone='A',ExpectPrice='A',QuotePrice='A',Remark='A',AddUserID=1,AddUserName='A',UpdateTime='A',UpdateUserID=1,Finished=1,OrderLevel='A',Huoqi='A',description='A',description2='A' where QuotePriceGUID=1

insert into quotebao(quotepriceguid,baocmpcode,baolinkman,baophone,quoteprice,AddTime,remark,adduserid,addusername)values('A','A','A','A','A','A','A',1,'A')

Update Quoteprice set Finished=1 where Quotepriceguid=1

INSERT INTO InStockOrder( [InStockGUID],[OrderCode],[CompanyCode],[CompanyName],[Linkman],[Phone],[Fax],[Address],[InStockDate],[BuyerUserID],[BuyerUserName],[PayCurrency],[PayMethod],[PayAmount],[TotalAmount],[TaxRate],[ReceiveMan],[CarriageAmount],[OthersAmount],[Remark],[CreateTime],[AddUserID],[AddUserName],Rate)values('A','A','A','A','A','A','A',   'A','A',1,'A','A','A',  1.5000,1.5000,1.5000,'A',1.5000,1.5000,'A','A',1,'A',1.5000)

Update InStockOrder set OrderCode='A',CompanyCode='A',CompanyName='A',Linkman='A',Phone='A',Fax='A',Address='A',InStockDate='A',BuyerUserID=1,BuyerUserName='A',PayCurrency='A',PayMethod='A',PayAmount=1.5000,TotalAmount=1.5000,TaxRate=1.5000,ReceiveMan='A',CarriageAmount=1.5000,OthersAmount=1.5000,Remark='A',CreateTime='A',AddUserID=1,AddUserName='A',rate=1.5000 Where InStockGUID=1

Insert into InStockOrderDetail([InStockDetailGUID],[PModel],[PProductor],[PProductDate],[PPackage],[Punit],[PQuantity],[Weight],[PCostPrice],[PPrice],[StoreLocation],[CompanyCode],[PayAmount],[PayTaxAmount],[PMemo],[Packaging],[Marking],Description,Description2,Description3,[InStockGUID])values(1,)

Delete InStockOrder Where InStockGUID=1

Delete InStockOrderDetail Where InStockGUID=1

Select top 1 * From InStockOrder Where InStockGUID=1

select * from InStockOrderDetail where InstockGuid=1

Insert into SalesOrder([SalesOrderGUID],[OrderCode],[CompanyCode],[CompanyName],[Linkman],[Phone],[Fax],[Address],[OrderDate],[SalesStatus],[SalesDate],[ReleaseMethod],[SalesUserID],[SalesUserName],[SalePart],[Deliverdate],[DepositAmount],[PayCurrency],[PayMethod],[PayAmount],[NeedPay],[TaxRate],[Deliveryman],[CarriageAmount],[OthersAmount],[ReceMoneyman],[Remark],[CreateTime],[AddUserID],[AddUserName],moneydate,Rate)Values('A','A','A','A','A','A','A','A','A',  1,'A','A',1,'A','A','A',1.5000,'A',  'A',1.5000,1.5000,1.5000,'A',1.5000,1.5000,'A','A','A',1,'A','A',1.5000)

Update SalesOrder Set OrderCode='A',CompanyCode='A',CompanyName='A',Linkman='A',Phone='A',Fax='A',Address='A',OrderDate='A',SalesStatus=1,SalesDate='A',ReleaseMethod='A',SalesUserID=1,SalesUserName='A',SalePart='A',Deliverdate='A',DepositAmount=1.5000,PayCurrency='A',PayMethod='A',PayAmount=1.5000,NeedPay=1.5000,TaxRate=1.5000,Deliveryman='A',CarriageAmount=1.5000,OthersAmount=1.5000,ReceMoneyman='A',Remark='A',CreateTime='A',AddUserID=1,AddUserName='A',moneydate='A',Rate=1.5000 where SalesOrderGUID=1

Insert into SalesOrderDetail([SalesOrderDetailGUID],[PModel],[PProductor],[PProductDate],[PPackage],packaging,[PQuantity],Weight,[PCostPrice],[PPrice],Psellprice,[StoreLocation],marking,[CompanyCode],[Replacemodel],[PaymentAmount],[PaymentTaxAmount],[Pmemo],[SalesOrderGUID],[Punit],yunfei,huikou,qitafei,Description,Description2)values(1,)

Delete SalesOrder Where SalesOrderGUID=1

Delete SalesOrderDetail Where SalesOrderGuid=1

select SalesOrderID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,Fax,Address,OrderDate,SalesStatus,SalesDate,ReleaseMethod,Deliverdate,Deliveryman,SalesUserName,SalePart,DepositAmount,PayCurrency,PayMethod,PayAmount,NeedPay,TaxRate,CarriageAmount,OthersAmount,ReceMoneyman,Moneydate,Remark,CreateTime,AddUserID,AddUserName,Audited,Rate from SalesOrder where SalesOrderguid=<T of the argument>

Select SalesOrderDetailGuid,PModel,PProductor,PPackage,PProductDate,Packaging,PQuantity,Weight,PCostPrice,PPrice,PSellPrice,StoreLocation,Marking,CompanyCode,ReplaceModel,PMemo,punit,yunfei,huikou,qitafei,Description,Description2  From SalesOrderDetail where SalesOrderguid=1 order by SalesOrderDetailID

Insert into JiaGongOrder([SalesOrderGUID],[OrderCode],[CompanyCode],[CompanyName],[Linkman],[Phone],[Fax],[Address],[OrderDate],[SalesStatus],[SalesDate],[ReleaseMethod],[SalesUserID],[SalesUserName],[SalePart],[Deliverdate],[DepositAmount],[PayCurrency],[PayMethod],[PayAmount],[NeedPay],[TaxRate],[Deliveryman],[CarriageAmount],[OthersAmount],[ReceMoneyman],[Remark],[CreateTime],[AddUserID],[AddUserName],moneydate)Values('A','A','A','A','A','A','A','A','A',  1,'A','A',1,'A','A','A',1.5000,'A',  'A',1.5000,1.5000,1.5000,'A',1.5000,1.5000,'A','A','A',1,  'A','A')

Insert into JiaGongDetail([SalesOrderDetailGUID],[PModel],[PProductor],[PProductDate],[PPackage],packaging,[PQuantity],Weight,[PCostPrice],[PPrice],Psellprice,[StoreLocation],marking,[CompanyCode],[Replacemodel],[PaymentAmount],[PaymentTaxAmount],[Pmemo],[SalesOrderGUID])values('A','A','A','A',  'A','A',1.50,1.50,1.5000,1.5000,1.5000,'A','A','A','A',1.5000,1.5000,'A','A')

select * from [$sheet$]

select * from [$dbfile$]

if not exists(select 1 from master..sysdatabases where name='1') EXEC sp_attach_db '1','1','1'

select max('A') as maxid from 'A'

select UserId,UserType,getdate(),RealName today,ValidationType,ComputerGUID from UserAccount where Username='1'

Update useraccount set ComputerGUID='1' where Userid=1

select Itemname from UserPrivilege where DepartID in (select DepartID from User2Depart where Userid=1)

select ColName from UserGrid where DepartID in (select DepartID from User2Depart where Userid=1)

Insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder,CreateTime,UpdateTime)values('A','A',1.5000,1,1,getdate(),getdate())

Select top 1 CompanyCode,CompanyName,CompanyEngName,Telephone,Fax,Linkman,Homepage,Address,PostCode from Companys

Insert into Companys(CompanyCode,CompanyName,CompanyEngName,Telephone,Fax,Linkman,Homepage,Address,PostCode)Values('','','','','','','','','')

Select top 1 setvalue  from printset where Setname='Sellordertype'
Insert into printset (setname,setvalue) values('Sellordertype',0)
Select top 1 setvalue  from printset where Setname='Buyordertype'
Insert into printset (setname,setvalue) values('Buyordertype',0)
Select top 1 setvalue  from printset where Setname='sellprintrows'
Insert into printset (setname,setvalue) values('sellprintrows',6)
Select top 1 setvalue  from printset where Setname='buyprintsrows'
Insert into printset (setname,setvalue) values('buyprintsrows',6)

select  pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,storelocation,packaging, marking,CompanyCode,pmemo,Description,Description2,Description3  from stock

select top 10 title,message,createtime From NoticeInfo where receuserid=1 and noticetype=6

select top 10  Pmodel,Pquantity From Stock where Pquantity<=0 or Pquantity<WarnQuantity

select top 10  OrderCode,NeedPay-Payed From MoneyNeed where MoneyType=1 and Payed<NeedPay and CreateTime<getdate()-3 order by needid

select top 10 OrderCode,NeedPay-Payed From MoneyNeed where MoneyType=0 and Payed<NeedPay and CreateTime<getdate()-3 order by needid

select top 10 OrderCode From Salesorder where  Audited=0

select top 10 OrderCode From Instockorder where  Audited=0

select top 10 MessageID,Message From Historymessage where  Msgtype=2 and receiver='1'

select content from gonggao

delete historyMessage where messageid=1

select setid,md5 from PrintTemplate where printitem='SellOrder'

select Template from printTemplate where Printitem='SellOrder'

select setid,md5,[Template] from printTemplate where Printitem='SellOrder'

select PrintItem,[Template],MD5 from printTemplate where 1=2

delete from PrintTemplate where setid=1

select setid,[Template] from printTemplate where Printitem='1'

select md5 from PrintTemplate where printitem='1'

Update UserAccount set UserPwd='A' where Userid=1

select setvalue from printset where setname='OrderSellSign'

select setvalue from printset where setname='OrderBuySign'

select * from Currency

update Companys set CompanyCode='A',CompanyName='A',CompanyEngName='A',Telephone='A',Fax='A',Homepage='A',Address='A',PostCode='A',chkxingyong=1

Update printset set setvalue='1' where setname='OrderSellSign'Update printset set setvalue='1' where setname='OrderBuySign'Update printset set setvalue=1 where setname='Sellordertype'Update printset set setvalue=1 where setname='Buyordertype'Update printset set setvalue=1 where setname='buyprintsrows'Update printset set setvalue=1 where setname='sellprintrows'

Update Currency set Name='A',CurrencyCode='A',Rate=1.5000,Published=1,DisplayOrder=1 ,UpdateTime=getdate() where id=1

insert into LeaveMsg(Receiver,Message) values('<R>','<T>')

insert into HistoryMessage(Receiver,Message,CreateTime,Msgtype) values('<R>','<T>',getdate(),0)

insert into HistoryMessage(Receiver,Message,CreateTime,Msgtype) values(null,'<T>',getdate(),1)

if TBL(UserOffMsg) drop table UserOffMsg
if not TBL(LeaveMsg) create table LeaveMsg (OffMsgID int IDENTITY(1,1) not null, Receiver varchar(50) not null, Message varchar(7000) not null, CreateTime datetime null constraint DF_LeaveMsg_CreateTime default (getdate()), MsgStatus tinyint not null constraint DF_LeaveMsg_UnRead default (1), constraint PK_LeaveMsg primary key clustered (OffMsgID, Receiver, MsgStatus))
if not TBL(tbl_schedule) create table tbl_schedule (id int IDENTITY(1,1) not null, ScheDate smalldatetime null, Title varchar(50) null, Content varchar(8000) null, Creator varchar(50) not null, Createtime datetime null default (getdate()), IsPrivate bit null default (0), MarkContent varchar(8000) null, Marker varchar(50) null, MarkTime smalldatetime null, constraint PK_tbl_schedule primary key clustered (id, Creator))
if not TBL(tbl_Plan) create table tbl_Plan (id int IDENTITY(1,1) not null, Title varchar(50) null, Content varchar(8000) null, Creator varchar(50) not null, Createtime datetime null default (getdate()), IsPrivate bit null default (0), constraint PK_tbl_Plan primary key clustered (id, Creator))
if not TBL(Ebank) create table Ebank (Bankid int IDENTITY(1,1) not null, BankGuid uniqueidentifier not null, Bankname varchar(50) collate Chinese_PRC_CI_AS null, Accountname varchar(50) collate Chinese_PRC_CI_AS null, Passport varchar(50) collate Chinese_PRC_CI_AS null, Balance money null, REMARK varchar(1000) collate Chinese_PRC_CI_AS null, constraint PK_Ebank primary key clustered (BankGuid)); create index IX_Ebank on Ebank(BankID)
if COL(ChargeDetail,CustomerGUID) alter table ChargeDetail drop column CustomerGUID
if not COL(ChargeDetail,BankGuid) alter table ChargeDetail add BankGuid uniqueidentifier null
if not COL(SalesOrderDetail,PUnit) alter table SalesOrderDetail add PUnit varchar(50) null
if not COL(Customer,OrderTimes) alter table Customer add OrderTimes int null
if not COL(Customer,ReturnTimes) alter table Customer add ReturnTimes int null
if not COL(Customer,JiagongTimes) alter table Customer add JiagongTimes int null
if not TBL(ReturnOrder) create table ReturnOrder (ReturnID int IDENTITY(1,1) not null, ReturnGuid uniqueidentifier not null, ReturnCode varchar(50) collate Chinese_PRC_CI_AS not null, CreateTime datetime null, AddUserID int null, AddUsername varchar(50) collate Chinese_PRC_CI_AS null, Remark varchar(2000) collate Chinese_PRC_CI_AS null, OrderCode varchar(50) collate Chinese_PRC_CI_AS null, OrderGuid uniqueidentifier null, CompanyCode varchar(50) collate Chinese_PRC_CI_AS null, CompanyName varchar(50) collate Chinese_PRC_CI_AS null, Amount decimal(18,2) null, ReturNType smallint null constraint DF_ReturnOrder_ReturNType default (1)); create index IX_ReturnOrder on ReturnOrder(CreateTime); create index IX_ReturnOrder_1 on ReturnOrder(OrderCode, CompanyCode)
if not TBL(ReturnDetail) create table ReturnDetail (DetailID int IDENTITY(1,1) not null, Pmodel varchar(50) collate Chinese_PRC_CI_AS null, Pproductor varchar(50) collate Chinese_PRC_CI_AS null, PPackage varchar(50) collate Chinese_PRC_CI_AS null, PProductDate varchar(50) collate Chinese_PRC_CI_AS null, Packaging varchar(50) collate Chinese_PRC_CI_AS null, PQuantity decimal(18,2) null, PCostPrice decimal(18,2) null, PSellPrice decimal(18,2) null, StoreLocation varchar(50) collate Chinese_PRC_CI_AS null, Marking varchar(50) collate Chinese_PRC_CI_AS null, CompanyCode varchar(50) collate Chinese_PRC_CI_AS null, PaymentTaxAmount decimal(18,2) null, ReturnGuid uniqueidentifier null)
if not TBL(tbl_field) create table tbl_field (FieldID int IDENTITY(1,1) not null, Fieldname varchar(50) collate Chinese_PRC_CI_AS not null, Fieldvalue varchar(50) collate Chinese_PRC_CI_AS null, tbl varchar(50) collate Chinese_PRC_CI_AS null, constraint PK_tbl_field primary key clustered (Fieldname))
if not TBL(JiaGongOrder) create table JiaGongOrder (SalesOrderID int IDENTITY(1,1) not null, SalesOrderGUID uniqueidentifier not null, OrderCode varchar(50) null, CompanyCode varchar(50) null, CompanyName varchar(50) null, Linkman varchar(50) null, Phone varchar(50) null, Fax varchar(50) null, Address varchar(500) null, OrderDate datetime null, SalesStatus tinyint null, SalesDate datetime null, ReleaseMethod varchar(50) null, Deliverdate datetime null, Deliveryman varchar(50) null, SalesUserID int null, SalesUserName varchar(50) null, SalePart varchar(50) null, DepositAmount decimal(18,4) null, PayCurrency varchar(30) null, PayMethod varchar(30) null, PayAmount decimal(18,4) null, NeedPay decimal(18,4) null, TaxRate decimal(18,4) null, CarriageAmount decimal(18,4) null, OthersAmount decimal(18,4) null, ReceMoneyman varchar(50) null, Moneydate datetime null, Remark varchar(100) null, CreateTime datetime null, AddUserID int null, AddUserName varchar(50) null, Audited bit null constraint DF_JiaGongOrder_Audited default (0), AuditName varchar(50) null, AuditTime datetime null, constraint PK_JiaGongOrder primary key clustered (SalesOrderGUID)); create index IX_JiaGongOrder on JiaGongOrder(OrderCode, CompanyCode, CreateTime, AddUserName)
if not TBL(JiaGongDetail) create table JiaGongDetail (SalesOrderDetailID int IDENTITY(1,1) not null, SalesOrderDetailGUID uniqueidentifier not null, PModel varchar(50) null, PProductor varchar(50) null, PPackage varchar(50) null, PProductDate varchar(50) null, Packaging varchar(50) null, PQuantity decimal(18,4) null, PCostPrice decimal(18,4) null, PPrice decimal(18,4) not null, PSellPrice decimal(18,4) null, StoreLocation varchar(50) null, Marking varchar(50) null, CompanyCode varchar(50) null, ReplaceModel varchar(50) null, PaymentAmount decimal(18,4) null, PaymentTaxAmount decimal(18,4) null, PMemo varchar(100) null, SalesOrderGUID uniqueidentifier not null, constraint PK_JiaGongDetail primary key clustered (SalesOrderDetailGUID, SalesOrderGUID))
if not COL(Stock,Weight) alter table Stock add Weight decimal(18,4) null
if not COL(SalesOrderDetail,Weight) alter table SalesOrderDetail add Weight decimal(18,4) null
if not COL(InStockOrderDetail,Weight) alter table InStockOrderDetail add Weight decimal(18,4) null
if not COL(ReturnDetail,Weight) alter table ReturnDetail add Weight decimal(18,4) null
if not COL(JiaGongDetail,Weight) alter table JiaGongDetail add Weight decimal(18,4) null
if not COL(SalesOrder,Confirmed) alter table SalesOrder add Confirmed bit null constraint DF_SalesOrder_Confirmed default (0)
if not COL(InStockOrder,Confirmed) alter table InStockOrder add Confirmed bit null constraint DF_InStockOrder_Confirmed default (0)
if not COL(ReturnOrder,Confirmed) alter table ReturnOrder add Confirmed bit null constraint DF_ReturnOrder_Confirmed default (0)
if not COL(JiaGongOrder,Confirmed) alter table JiaGongOrder add Confirmed bit null constraint DF_JiaGongOrder_Confirmed default (0)
if not COL(ReturnOrder,Audited) alter table ReturnOrder add Audited bit null, AuditName varchar(50) null, AuditTime datetime null
if not COL(UserAccount,ComputerGUID) alter table UserAccount add ComputerGUID varchar(50) null, ValidationType int null
if not TBL(HistoryMessage) create table HistoryMessage (MessageID int IDENTITY(1,1) not null, Receiver varchar(50) collate Chinese_PRC_CI_AS not null, CreateTime datetime null, Msgtype int null, Message varchar(2000) collate Chinese_PRC_CI_AS null); create index IX_HistoryMessage on HistoryMessage(CreateTime); create index IX_HistoryMessage_1 on HistoryMessage(Receiver)
if not TBL(Tbl_Files) create table Tbl_Files (FileID int IDENTITY(1,1) not null, AddUserName varchar(50) collate Chinese_PRC_CI_AS not null, CreateTime datetime null, Filetype int null, FileName varchar(280) null, Remark varchar(2000) null, Fileext varchar(20) null, FileContent varchar(50) null); create index IX_Tbl_Files on Tbl_Files(Filetype)
if not COL(SalesOrderDetail,yunfei) alter table SalesOrderDetail add yunfei decimal(18,4) null, huikou decimal(18,4) null, qitafei decimal(18,4) null

if not CCOL(SalesOrderDetail,Returned) begin alter table SalesOrderDetail add Returned decimal(18,4); alter table SalesOrderDetail with nocheck add constraint DF_SalesOrderDetail_Returned default (0) for Returned end
if not CCOL(QuotePrice,Description) alter table QuotePrice add Description varchar(500) NULL, Description2 varchar(500) NULL, Updatetime datetime NULL, UpdateUserID int NULL
if not CCOL(InStockOrder,Rate) alter table InStockOrder add Rate decimal(18,4) NULL
if not CCOL(SalesOrder,Rate) alter table SalesOrder add Rate decimal(18,4) NULL
if not CCOL(ReturnOrder,Rate) alter table ReturnOrder add Rate decimal(18,4) NULL, PayCurrency varchar(50) NULL
if not CCOL(MoneyNeed,Rate) alter table MoneyNeed add Rate decimal(18,4) NULL, PayCurrency varchar(50) NULL
if not CCOL(ChargeDetail,Rate) alter table ChargeDetail add Rate decimal(18,4) NULL, PayCurrency varchar(50) NULL
if not TB1(Currency) create table [dbo].[Currency] ([ID] int identity(1,1) not null, [Name] varchar(50) not null, [CurrencyCode] varchar(5) not null, [Rate] decimal(18,4) null, [Published] bit not null, [DisplayOrder] int not null, [CreateTime] datetime null, [UpdateTime] datetime null, constraint [PK_Currency] primary key clustered ([ID])) on [PRIMARY]
if not CCOL(Stock,Description) alter table Stock add Description varchar(500) NULL, Description2 varchar(500) NULL, Description3 varchar(500) NULL
if not CCOL(SalesOrderDetail,yunfei) alter table SalesOrderDetail add yunfei decimal(18,4) NULL, huikou decimal(18,4) NULL, qitafei decimal(18,4) NULL
if not CCOL(SalesOrderDetail,Description) alter table SalesOrderDetail add Description varchar(500) NULL, Description2 varchar(500) NULL
if not CCOL(InStockOrderDetail,Description) alter table InStockOrderDetail add Description varchar(500) NULL, Description2 varchar(500) NULL, Description3 varchar(500) NULL
if not TB1(Gonggao) create table [dbo].[Gonggao] ([ID] int identity(1,1) not null, [Content] varchar(5000) not null, [Createtime] datetime null, constraint [PK_Gonggao] primary key clustered ([ID])) on [PRIMARY]
if not TB1(HideColumn) create table [dbo].[HideColumn] ([ID] int identity(1,1) not null, [DepartID] int not null, [ColName] varchar(50) null, constraint [PK_HideColumn] primary key clustered ([ID])) on [PRIMARY]
if not TB2(stockLD) create table [dbo].[stockLD] ([ID] int identity(1,1) not null, [Pmodel] varchar(50) null, [PProductor] varchar(50) null, [PProductDate] varchar(50) null, [PPackage] varchar(50) null, [PUnit] varchar(50) null, [StoreLocation] varchar(50) null, [CompanyCode] varchar(50) null, [Packaging] varchar(50) null, [Marking] varchar(50) null, [TargetLocation] varchar(50) null, [AddUserID] int null, [Username] varchar(50) null, [PQuantity] decimal(18,4) null, [CreateTime] datetime null, [Description] varchar(500) null) on [PRIMARY]
if not CCOL(stockLD,Pprice) begin alter table stockLD add Pprice decimal(18,4); alter table stockLD add TotalCount decimal(18,4); alter table stockLD add Customer varchar(50); alter table stockLD add Linkman varchar(50); alter table stockLD add Tel varchar(50); alter table stockLD add Fax varchar(50); alter table stockLD add Address varchar(50); alter table stockLD add DeliveryDate datetime end
if not CCOL(Customer,zq) begin alter table Customer add zq int; alter table Customer add Xingyong decimal(18,4); alter table Customer with nocheck add constraint DF_Customer_zq default (7) for zq end
if not CCOL(Companys,chkxingyong) alter table Companys add chkxingyong bit
if not TB2(DingBuyOrder) create table [dbo].[DingBuyOrder] ([DingGUID] uniqueidentifier not null, [ID] int identity(1,1) not null, [OrderCode] varchar(50), [DingDate] datetime, [BuyerUserID] int, [BuyerUserName] varchar(50), [HeTong] varchar(50), [CompanyCode] varchar(50), [CompanyName] varchar(50), [Linkman] varchar(50), [Phone] varchar(50), [Address] varchar(500), [PayMethod] varchar(30), [PayCurrency] varchar(30), [DeliveryType] varchar(30), [TotalAmount] decimal(12,4), [Rate] decimal(18,4), [CarriageAmount] decimal(12,2), [DingJing] decimal(12,4), [OthersAmount] decimal(12,2), [IncludeTax] bit, [TaxRate] decimal(12,2), [Remark] varchar(500), [CreateTime] datetime, [AddUserID] int, [AddUserName] varchar(50), [Audited] bit, [AuditName] varchar(50), [AuditTime] datetime, [IsCanceled] bit, [Finished] bit, [FinishTime] datetime, constraint [PK_DingBuyOrder] primary key clustered ([DingGUID])) on [PRIMARY]
if not TB2(DingBuyOrderDetail) create table [dbo].[DingBuyOrderDetail] ([DetailGUID] uniqueidentifier not null, [DetailID] int identity(1,1) not null, [PModel] varchar(50), [PProductor] varchar(50), [PPackage] varchar(50), [PProductDate] varchar(50), [Punit] varchar(50), [PQuantity] decimal(12,2), [PPrice] decimal(12,4) not null, [StoreLocation] varchar(50), [PayAmount] decimal(18,2), [Pmemo] varchar(100), [Packaging] varchar(50), [Marking] varchar(50), [NeedDate] datetime, [RecvDate] datetime, [RecvQuantity] decimal(12,2), [DingGUID] uniqueidentifier not null) on [PRIMARY]
if not TB2(DingSellOrder) create table [dbo].[DingSellOrder] ([DingGUID] uniqueidentifier not null, [ID] int identity(1,1) not null, [OrderCode] varchar(50), [DingDate] datetime, [SellerUserID] int, [SellerUserName] varchar(50), [HeTong] varchar(50), [CompanyCode] varchar(50), [CompanyName] varchar(50), [Linkman] varchar(50), [Phone] varchar(50), [Address] varchar(500), [PayMethod] varchar(30), [PayCurrency] varchar(30), [DeliveryType] varchar(30), [TotalAmount] decimal(12,4), [Rate] decimal(18,4), [CarriageAmount] decimal(12,2), [DingJing] decimal(12,4), [OthersAmount] decimal(12,2), [IncludeTax] bit, [TaxRate] decimal(12,2), [Remark] varchar(500), [CreateTime] datetime, [AddUserID] int, [AddUserName] varchar(50), [Audited] bit, [AuditName] varchar(50), [AuditTime] datetime, [IsCanceled] bit, [Finished] bit, [FinishTime] datetime, constraint [PK_DingSellOrder] primary key clustered ([DingGUID])) on [PRIMARY]
if not TB2(DingSellOrderDetail) create table [dbo].[DingSellOrderDetail] ([DetailGUID] uniqueidentifier not null, [DetailID] int identity(1,1) not null, [PModel] varchar(50), [PProductor] varchar(50), [PPackage] varchar(50), [PProductDate] varchar(50), [Punit] varchar(50), [PQuantity] decimal(12,2), [PPrice] decimal(12,4) not null, [StoreLocation] varchar(50), [PayAmount] decimal(18,2), [Pmemo] varchar(100), [Packaging] varchar(50), [Marking] varchar(50), [NeedDate] datetime, [SendDate] datetime, [SendQuantity] decimal(12,2), [CustomNum] varchar(50) null, [DingGUID] uniqueidentifier not null) on [PRIMARY]

select SUM(needpay-payed) qian from [MoneyNeed] where MoneyType=1 and CompanyCode='1'

select top 50 pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,storelocation,packaging, marking,CompanyCode,pmemo ,Description,Description2 from stock where Pmodel like '1%'

select pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,storelocation,packaging, marking,CompanyCode,pmemo ,Description,Description2 from (select top 50 *  from (select top 100 *,1 as sord from stock where Pmodel like '1%' union select top 100 *,2 as sord from stock 1) as midtbl order by sord desc) lasttbl group by pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,storelocation,packaging, marking,CompanyCode,pmemo ,Description,Description2 order by max(sord) desc 

select top 50 pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,PUnit,Weight,storelocation,packaging, marking,CompanyCode,pmemo ,Description,Description2 from stock 1

select top 1 PSellPrice from salesorder a left join salesorderdetail b  on a.salesorderguid=b.salesorderguid where a.companycode='1'    and Pmodel=11 and PProductor=11 and ppackage=11 and pproductdate=1 Order by SalesOrderID desc

select setid,Template from printTemplate where Printitem='1'

select OrderTimes,CustomerID from customer  where CompanyCode='1'  order by CustomerType 

update customer set OrderTimes=1 where CustomerID=1

select setvalue from printset where setname='Orderbuysign'

select top 50 pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,weight,storelocation,packaging, marking,pmemo,Punit  from stock 1

select sum(quantity) DingBuyQuantity,pmodel,pproductor,ppackage,pproductdate from (select DingBuyOrder.Dingguid,Pquantity-RecvQuantity as quantity,pmodel,pproductor,ppackage,pproductdate  from DingBuyOrder left join DingBuyOrderDetail on Dingbuyorder.DingGuid=DingBuyOrderDetail.DingGuid where Audited=1 and ((Finished=0 or finished is null) and (Iscanceled=0 or iscanceled is null))) as ding  group by pmodel,pproductor,ppackage,pproductdate

select sum(quantity) DingSellQuantity,pmodel,pproductor,ppackage,pproductdate from (select DingSellOrder.Dingguid,Pquantity-SendQuantity as quantity,pmodel,pproductor,ppackage,pproductdate  from DingSellOrder left join DingSellOrderDetail on DingSellorder.DingGuid=DingSellOrderDetail.DingGuid where Audited=1 and ((Finished=0 or finished is null) and (Iscanceled=0 or iscanceled is null))) as ding  group by pmodel,pproductor,ppackage,pproductdate

select 1 from (select stock.*,companyname,phone,DingBuyQuantity,DingSellQuantity From Stock left join Customer on stock.Companycode=customer.companycode left join (1)buy on Stock.pmodel=buy.pmodel and stock.PProductor=buy.Pproductor and isnull(stock.ppackage,'')=isnull(buy.ppackage,'') and isnull(stock.pproductDate,'')=isnull(buy.pproductdate,'')  left join (1)Sell on stock.pmodel=sell.pmodel and stock.pproductor=sell.pproductor  and isnull(stock.ppackage,'')=isnull(sell.ppackage,'') and isnull(stock.pproductDate,'')=isnull(sell.pproductdate,'')  ) st 1 order by UpdateTime desc,PModel 

SELECT top 30 [OrderCode],a.[CompanyCode],[CompanyName],[SalesUserName],[CreateTime],[AddUserName],pmodel,pproductor,PProductDate,PPackage,pquantity,pSellprice,[Weight] FROM [SalesOrder]a left join salesorderdetail b  on a.salesorderguid =b.salesorderguid 11LookAllSaleRecords1 and (a.AddUserID=1)1 Order by Createtime Desc 

SELECT top 30 [PModel],[PQuantity],[PProductor],[PProductDate],[PPackage],[ExpectPrice],b.[QuotePrice],[CompanyCode],[Linkman],[Phone],b.[Remark],b.[AddUserName],[addTime],baocmpcode,baolinkman FROM [QuotePrice]a left join Quotebao b on a.quotepriceguid=b.quotepriceguid 11OtherOperateQuotePrice1 and (a.AddUserID=1 Or B.AddUserID=1)1 Order by Createtime Desc 

Delete from Stock where StockID=1

Update stock set WarnQuantity=1 where StockID=1

Update stock set pquantity=pquantity+1 where stockid=1

Update stock set Pquantity=Pquantity+1 where stockid=1

update stock set pquantity=cc.cq from (select max(stockid)stockid,sum(pquantity)cq from stock Group by 1 ) cc where stock.stockid=cc.stockid 

delete stock where stockid not in (select max(stockid) from stock group by 1)

Insert into stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,CompanyCode,StoreLocation,PCostPrice,PQuantity,Updatetime)values(1,getdate())

Insert into StockLD(Pmodel,PProductor,PPackage,PProductDate,Companycode,Pquantity,PPrice,TotalCount,StoreLocation,TargetLocation,Adduserid,CreateTime,Description,username,Customer,Linkman,tel,fax,Address,DeliveryDate)values('A','A','A','A','A',1.50,1.50,1.50,'A','A',1,getdate(),'A','A','A','A','A','A','A','A')1

select JiagongTimes,CustomerID from customer  where CompanyCode='1'  order by CustomerType 

update customer set JiagongTimes=1 where CustomerID=1

select top 5 pmodel,Pproductor,Ppackage,Pproductdate,Pprice,pquantity  from stock where Pmodel like '%1%'

Insert into  NoticeInfo(noticeguid,title,message,createtime,receuserid,noticetype)values('A','A','A','A',1,1)1用户:1向你发送询价1

Update QuoteBao set QuotePrice='A' where baoid=1

SELECT top  1 OrderCode FROM SalesOrder  order by SalesOrderID desc 

SELECT top  1 OrderCode FROM InStockOrder where CONVERT(VARCHAR(10),getdate(),110)=convert(varchar(10),createtime,110)  order by InStockID desc

SELECT top  1 OrderCode FROM InStockOrder order by InStockID desc

SELECT top  1 OrderCode FROM JiaGongOrder where convert(varchar,year(createtime))=1 and convert(smallint,month(createtime))=1 and convert(smallint,day(createtime))=1 order by createtime desc

delete from1where1=1

select * from Ebank 

Update stock set pquantity=pquantity+1,Weight=weight+1,PcostPrice=1,Pprice=1 where stockid=1

select Top 1 1 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock 1 union all(select Top 1 2 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock 1) union all(select Top 1 3 AS OD,StockID,PCostPrice,Pquantity,Weight From Stock 1) order by od

Update Stock set Pquantity=Pquantity+1,Weight=1 where Stockid=1

Update SalesOrderDetail set Pcostprice=1 Where SalesOrderDetailID=1

Insert into Stock(StockGuid,Pmodel1)values('1',11)

Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,Addusername,Moneytype,MoneyDate,Remark)values(

insert into ChargeDetail(Companycode,Companyname,OrderGuid,ordercode,Itemid,Pitem,Description,totalcount,CagOrIcm,Addusername)values(

Update SalesOrder set SalesStatus=1,Audited=1,AuditName=1,AuditTime=1yyyy-MM-dd1HH:mm:ss1 where SalesOrderGUID=1

Insert into HistoryMessage(Receiver,CreateTime,Msgtype,Message)values(1,getdate(),2,1拒绝审核销售单1,1)

Update Stock set Pquantity=Pquantity+1,Weight=11,PCostPrice=1 where Stockid=1

Update InStockOrder set Audited=1,AuditName=1,AuditTime=1yyyy-MM-dd1HH:mm:ss1 where InStockGUID=1

SELECT [SalesOrderID],a.[SalesOrderGUID]1,a.1(case when rate is null then 1 else Rate end) Rate,PModel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,PcostPrice,PPrice,PSellPrice,PQuantity,Weight,PaymentAmount 

select distinct * from (11 ) tmp 

select SalesOrderDetailID,1,(PQuantity*PSellPrice-PQuantity*PCostPrice-huikou-yunfei-qitafei)as lirun,(case when Psellprice=0 then 0 else (PQuantity*PSellPrice-PQuantity*PCostPrice-huikou-yunfei-qitafei)*100/(Pquantity*Psellprice) end)as lirunrate From SalesOrderDetail where SalesOrderGUID='1' order by SalesOrderDetailID

Update Salesorder set Confirmed=1 where Salesorderid=1

select [OrderCode],SalesOrder.[CompanyCode],[CompanyName],[OrderDate],[SalesStatus],[ReleaseMethod],[Deliverdate],[Deliveryman],[SalesUserName],[DepositAmount],[PayCurrency],[PayMethod],[PayAmount],[NeedPay],[TaxRate],[CarriageAmount],[OthersAmount],[ReceMoneyman],moneydate,PModel,[PProductor],[PPackage],[PProductDate],[PQuantity],Psellprice,[PaymentTaxAmount],SalesOrderDetail.[CompanyCode],[Replacemodel],[Pmemo] from SalesOrder left join SalesOrderDetail on SalesOrder.SalesOrderGUID=SalesOrderDetail.SalesOrderGUID  where (SalesOrderID>0)1

SELECT InStockID,InStockDate,a.InStockGUID,[OrderCode],a.[CompanyCode],[CompanyName],Paycurrency,paymethod,a.payamount,TotalAmount,TaxRate,CarriageAmount,OthersAmount,BuyerUserName,ReceiveMan,[AddUserName],a.Remark,a.CreateTime,Confirmed,Audited,AuditName,AuditTime,(case when rate is null then 1 else Rate end)rate FROM InStockOrder a,PModel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,PcostPrice,PPrice,PQuantity,Weight,PayTaxAmount,punit,Description,Description2,Description3

select InStockDetailID,1, from InstockorderDetail where InstockGuid=1

Update instockorder set Confirmed=1 where InStockID=1

SELECT InStockDate,[OrderCode],a.[CompanyCode],[CompanyName],Paycurrency,paymethod,TotalAmount,TaxRate,CarriageAmount,OthersAmount,BuyerUserName,ReceiveMan,[AddUserName],Remark,CreateTime,pmodel,PProductor,PproductDate,PPackage,Pquantity,Pcostprice,Pprice,storelocation,b.payamount,paytaxamount,Pmemo,Packaging,Marking FROM InStockOrder a left join InstockorderDetail b on a.instockguid=b.instockguid where (1=1)1 order by createtime 

Update SalesOrderDetail set Pquantity=1.50,Psellprice=1.5000,PaymentAmount=1.5000,PaymentTaxamount=1.5000 where SalesOrderDetailID=1

Update InstockorderDetail set Pquantity=1.50,PCostprice=1.50,PayAmount=1.50,PayTaxamount=1.50 where InStockDetailID=1

select Top 1 1 AS OD,StockID From Stock 

Update Stock set PQuantity=PQuantity+1 where StockID=1

Update SalesOrder set Needpay=Needpay+1 where SalesOrderGUID='1'

Update InStockOrder set TotalAmount=TotalAmount+1 where InStockGUID='1'

Insert into Moneyneed(NeedGuid,OrderCode,Companycode,Companyname,SalesUsername,NeedPay,Payed,Adduserid,Addusername,Moneytype,Remark)values(

select pmodel,pproductor,ppackage,pproductdate,packaging,storelocation,companycode,PCostprice,psellprice,pquantity,weight from salesorderdetail where SalesOrderguid='1'

select pmodel,pproductor,ppackage,pproductdate,packaging,storelocation,companycode,PCostprice,pprice,pquantity,weight from InStockOrderDetail where InStockGUID='1'

select orderdate,s.ordercode,needpay as NumAmount,payed as PayAmount,NeedPay-payed as notpay,Remark,companycode,companyname,Linkman,[Phone],fax  from salesorder s left join (select sum(TotalCount)payed,ordercode from chargedetail where totalcount>0 group by ordercode) m on s.ordercode=m.ordercode1 union select s.createtime orderdate,ReturnCode ordercode,amount*-1 as NumAmount,payed as PayAmount,-1*amount-payed as notpay,'退货',companycode,companyname,'' Linkman,'' Phone,'' fax from Returnorder s left join (select sum(TotalCount)payed,ordercode from chargedetail where totalcount<0 group by ordercode) m on s.ordercode=m.ordercode1

select orderdate,s.ordercode,s.companycode,companyname,Linkman,[Phone],fax,pmodel,pproductor,PPackage,PProductdate,Packaging,Pquantity,PSellprice,PaymentTaxAmount from salesorder s left join SalesOrderDetail m on s.SalesOrderGuid=m.SalesOrderGuid1 union select s.createtime orderdate,ReturnCode ordercode,s.companycode,companyname,'' Linkman,'' Phone,'' fax,pmodel,pproductor,ppackage,pproductdate,Packaging,Pquantity*-1 Pquantity,psellprice,PaymentTaxAmount*-1 PaymentTaxAmount from Returnorder s left join  returndetail m on s.returnguid=m.returnguid1

SELECT a.[SalesOrderGUID],a.[CompanyCode],[CompanyName], [SalesUserName],[CreateTime],[AddUserID],[AddUserName],pmodel,pproductor, pquantity,PCostPrice,pSellprice,SalesStatus FROM [SalesOrder]a left join salesorderdetail b  on a.salesorderguid =b.salesorderguid 11 Order by SalesUserName  Order by a.[CompanyCode]  Order by CreateTime  Order by pmodel 

select companycode,Companyname,sum(needpay-payed)as needcount from MoneyNeed  where NeedPay>Payed and moneytype=1 group by companycode,Companyname 

select companycode,Companyname,sum(needpay-payed)as needcount from MoneyNeed  where NeedPay>Payed and moneytype=1 and Companyname like '%1%' and (createtime between '1' and '1 23:50:00 ') group by companycode,Companyname 

SELECT top  1 ReturnCode FROM Returnorder where Returntype=1 and convert(smallint,year(createtime))=1 and convert(smallint,month(createtime))=1 and convert(smallint,day(createtime))=1 order by ReturnID desc

select top 10 * from Stock where pmodel like '1%'

Insert into ReturnOrder(Returnguid,ReturnCode,Createtime,Adduserid,Addusername,Remark,OrderCode,OrderGuid,CompanyCode,CompanyName,Amount,ReturnType)values(

Insert into ReturnDetail(Pmodel,PProductor,PPackage,PProductDate,Packaging,Pquantity,PcostPrice,PsellPrice,StoreLocation,CompanyCode,PaymentTaxAmount,weight,ReturnGuid)values(

select ReturnTimes,CustomerID from customer  where CompanyCode='1'  order by CustomerType 

update customer set ReturnTimes=1 where CustomerID=1

SELECT [DetailID],[ReturnID],returnorder.ReturnGuid,Amount,OrderCode,OrderGuid1,1

Update Returnorder set Confirmed=1 where Returnid=1

select * from ReturnDetail where returnguid='1'

Update Stock set Pquantity=Pquantity+1,Weight=11 where Stockid=1

Insert into Stock(StockGuid,Pmodel1)values(1,11)

Update ReturnOrder set Audited=1,AuditName=1,AuditTime=1yyyy-MM-dd1HH:mm:ss1 where returnid=1

Delete returnorder where returnid=1

Delete ReturnDetail where DetailID=1

SELECT [SalesOrderID],a.[SalesOrderGUID]1,a.1 from jiagongorder   a left join JiaGongDetail as b on a.SalesOrderGUID=b.SalesOrderGUID where (SalesOrderID>0)

select distinct * from (1 ) tmp  order by createtime

select SalesOrderDetailID1,1 From JiaGongDetail where SalesOrderGUID='1' order by SalesOrderDetailID

Update JiaGongOrder set SalesStatus=1,Audited=1,AuditName=1,AuditTime=1yyyy-MM-dd1HH:mm:ss1 where SalesOrderGUID=1

Update Jiagongorder set Confirmed=1 where salesorderid=1

Delete JiaGongOrder Where SalesOrderGUID='1'

Delete JiaGongDetail Where SalesOrderGUID='1'

select * from stockLD 1 order by createtime desc 

select count(*) from ShareStock where status<2

Insert into ShareStock(ShareGuid,Pmodel,Pproductor,PPackage,PProductDate,Batchprice,PSellPrice,CmpCode,Pmemo,endTime)values(1)

select top 50 pmodel,Pproductor,Ppackage,Pproductdate,PCostPrice,Pprice,pquantity,weight,storelocation,packaging, marking,pmemo,Punit  from stock where Pmodel like '1%'

Delete DingBuyOrderDetail where DingGuid=1

select * from dingbuyorder where DingGUID=1

select * from DingBuyOrderDetail where DingGuid=1

SELECT a.*,pmodel,PProductor,PPackage,pproductDate,Punit,PQuantity,PPrice,Packaging,StoreLocation,Marking,Payamount,Pmemo,NeedDate,RecvDate,RecvQuantity FROM DingBuyOrder a

SELECT a.* FROM DingBuyOrder a

select DetailID,1, from DingBuyOrderDetail where DingGuid=1

Update DingBuyOrder set Audited=1,AuditName=1,AuditTime=getdate()  where DingGUID=1

Update DingBuyOrder set IsCanceled=1  where DingGUID=1

Update DingBuyOrder set Finished=1,FinishTime=getdate()  where DingGUID=1

Delete DingBuyOrder where DingGUID=1

Delete DingBuyOrderDetail where DingGUID=1

select * from DingSellOrderDetail where DingGUID=1

select setid,[Template] from printTemplate where Printitem='DingBuyOrder'

select md5 from PrintTemplate where printitem='DingBuyOrder'

select setid,Template from printTemplate where Printitem='DingBuyOrder'

delete from quoteBao where QuotePriceGuid='1'

delete from quoteprice where quotepriceguid='1'

update quoteprice set finished=0 where quotepriceguid='1'

delete from1from1where1=1

select * from Customer where Customertype=1  order by CompanyNameselect * from Customer where Customertype=1  and adduserid=1 order by CompanyNameselect * from Customer where Customertype=2  order by CompanyNameselect * from Customer where Customertype=2  and adduserid=1 order by CompanyName

Delete SalesOrder Where SalesOrderGUID=1Delete SalesOrderDetail Where SalesOrderGuid=1Delete InStockOrder Where InStockGUID=1Delete InStockOrderDetail Where InStockGUID=1

select Itemname from UserPrivilege where DepartID in (select DepartID from User2Depart where Userid=1)
select ColName from UserGrid where DepartID in (select DepartID from User2Depart where Userid=1)

delete customerman where CustomerGuid='1'1

select CustomerID,CustomerGUID,CompanyName,Py,Homepage,Address,LinkMan,Phone,Fax,Bank,BankCount,Customer.CompanyCode,'查看' PrimaryBusiness,CustomerLevel,Postcode,'查看' Introduction,Remark,AddUserName,UpdateTime,Quotecount,zq,xingyong from Customer left join (select count(*) Quotecount,CompanyCode from Quoteprice Group by CompanyCode) as q on Customer.CompanyCode=q.CompanyCode 1(select count(*)Quotecount,CompanyCode from Quoteprice Group by CompanyCode)as q where (CustomerType=1) 1and(AddUserID=1)1and(AddUserName='1')1全部and(Customer.CompanyCode='1')1and(CompanyName like '%1%')1and(Address like '%1%')1the same with `Address`1and([linkman] like '%1%')1and(phone like '%1%')1and(CustomerLevel like '%1%')1and(Remark like '%1%')1

select quoteprice.QuotePriceGUID,[PModel],[PQuantity],[PProductor],[PProductDate],[PPackage],[ExpectPrice],[Linkman],[Phone],createtime,baolinkman,baophone,QuoteBao.quoteprice,QuoteBao.addtime,QuoteBao.Remark,quoteprice.Addusername XunUser,QuoteBao.Addusername from quoteprice left join QuoteBao on quoteprice.QuotePriceGUID=QuoteBao.QuotePriceGUID where quoteprice.quotetype=1  and Companycode='1' order by Createtime 

select primaryBusiness from Customer where CustomerGuid='1'select Introduction from Customer where CustomerGuid='1'1

Delete CustomerMan where CustomerGuid='1'Delete Customer where CustomerGuid='1'

select userid from useraccount where username='1'1

select companycode,companyName,Linkman,Phone,fax,homepage,address,postcode,PrimaryBusiness,Introduction,Remark,Bank,BankCount from Customer 1and(CompanyCode='1')1

select Title,Message,Remark,AddUsername,TraceTime From customTrace where TraceID=1Update customTrace set Title='A',Message='A',Remark='A',TraceTime='A',adduserid=1,addusername='A' where TraceID=1Select TraceID,Title,AddUsername,TraceTime,CreateTime From CustomTrace Where CustomerID=1

select UserDepart.DepartID,Departname,Username,cc.users  from UserDepart left join UserAccount on UserDepart.ManagerUserID=UserAccount.UserID left join (select Departid,count(*)users from User2Depart Group by Departid)cc on cc.departid=userdepart.departid
"select user2depart.Userid,Username,RealName from user2depart left join  UserAccount on user2depart.Userid=UserAccount.Userid  Where Departid=" + id
Insert into UserDepart(DepartName)values('A')
Update UserDepart set DepartName='A' where DepartID=1
"delete User2Depart where DepartID=" + id
delete  UserDepart where Departid=1
select userid,username from useraccount
Insert into user2depart(departid,userid)values(1,1)
"Delete User2Depart where Userid=" + user + " and DepartID=" + department
update Userdepart set manageruserid=0 where Departid=1 and manageruserid=1
"Update UserDepart set ManagerUserid=" + <member UserID> + " where DepartID=" + department
"select ItemName,CnName from UserPrivilege  where DepartID=" + DepartID
"select ColName from HideColumn  where DepartID=" + DepartID
"select DepartiD,Colname from UserGrid  where DepartID=" + DepartID
"delete userprivilege where DepartiD=" + id
"delete UserGrid where DepartiD=" + id
"delete HideColumn where DepartiD=" + id
Insert into userprivilege(DepartID,ItemName,Cnname)values(1,'A','A')
Insert into HideColumn(DepartID,ColName)values(1,'A')
"Insert Into UserGrid(DepartiD,Colname)values(" + id + ",'" + key + "')"
"Insert into UserGrid(DepartID,Colname)Values(" + id + ",'" + key + "')"

SELECT top 30 OrderCode,a.CompanyCode,CompanyName,SalesUserName,CreateTime,AddUserName,pmodel,pproductor,PProductDate,PPackage,pquantity,pSellprice,Weight FROM SalesOrder a left join SalesOrderDetail b on a.SalesOrderGUID=b.SalesOrderGUID where OrderCode='<row OrderCode>'

select DetailID,CompanyCode,CompanyName,Ordercode,ItemID,pitem,Description,TotalCount,Cagoricm,Addusername,Addtime,Audited,AuditName,AuditTime,NeedGUID,Bankname+'('+Accountname+')' as bank,chargedetail.bankguid from chargedetail left join ebank on chargedetail.bankguid=ebank.bankguid
" where DetailID>0 "
" and Addusername='" + name + "'"                           -- cbbuser past "所有"
" and Companycode like '%" + text + "%'"                    -- Keybox 0 (text as typed)
" and CompanyName like '%" + text + "%'"                    -- Keybox 1
" and OrderCode like '%" + text + "%'"                      -- Keybox 2
" and Pitem like '%" + text + "%'"                          -- Keybox 3
" and Description like '%" + text + "%'"                    -- Keybox 4
" and (addtime between '" + first + "' and '" + second + " 23:59:00 ')"   -- only when the dates differ
" and Cagoricm=1 "                                          -- cbbtype 1
" and Cagoricm=0 "                                          -- cbbtype 2
" and Audited=1 "                                           -- cbbaudited 1
" and Audited=0 "                                           -- cbbaudited 2

select CompanyName from Customer where CustomerType=1 and Companycode='1'select SalesOrderGUID from SalesOrder where Ordercode='1'select InstockGuid from InstockOrder where Ordercode='1'select NeedPay-Payed from MoneyNeed where Needguid='1'1Update moneyneed set Payed=payed+1 where Needguid='1'Update Salesorder set PayAmount=PayAmount+1 where OrderCode='1'Update InStockOrder set PayAmount=PayAmount+1 where OrderCode='1'

select ItemID,Pitem from Cag_Item where CagOrIcm=1
"select top 1 CompanyName from Customer where Companycode='" + code + "' order by Customertype"
insert into ChargeDetail(Companycode,Companyname,Itemid,Pitem,Description,totalcount,CagOrIcm,Addusername)values('A','A',<ItemID>,'A','A',1.50,1|0,'A')
update ChargeDetail set Companycode='A',Companyname='A',Itemid=<ItemID>,Pitem='A',Description='A',TotalCount=1.50,CagOrIcm=1|0,Addusername='A' where DetailID=<DetailID>

select title,content,isprivate from tbl_plan where id=1select id,title,content,creator,createtime from tbl_plan where creator='1'select id,title,content,creator,createtime from tbl_plan where isprivate<>1 and creator='1'1select title,ScheDate,content,isprivate from tbl_Schedule where id=1select id,title,content,creator,schedate from tbl_Schedule where creator='1'select id,title,creator,createtime,schedate from tbl_Schedule where isprivate<>1select title,ScheDate,content,MarkContent,Marker,MarkTime from tbl_Schedule where id=1

select Fileid,Filetype,FileName,Fileext,AddUserName,CreateTime,Remark,FileContent,Fileext from tbl_Files  where fileid>0 and(AddUserName='1')1所有 and (Filename like '%1%') and (createtime between '1' and '1 23:50:00 ')1 and (FileType=1)1全部资料1Select FileContent,Fileext From Tbl_Files where Fileid=1
