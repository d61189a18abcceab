-- A small trading company as the cases expect it: three accounts, two
-- departments, customers and a supplier, seven stock rows of real parts and
-- one document of each kind. Every identity starts at 1 in the order of the
-- inserts below; the cases name rows by those numbers.
--
-- Dates are fixed in January 2026, except the receivables, whose age the
-- dashboard measures against the clock.

insert into UserAccount(Username,UserPwd,RealName,Tel,UserType,AccountStatus,LoginTimes) values('admin','8A0F3C2B9D1E4F56','管理员','0755-80000001',1,1,5);
insert into UserAccount(Username,UserPwd,RealName,Tel,UserType,AccountStatus,LoginTimes,ComputerGUID,ValidationType) values('zhangwei','1B2C3D4E5F607182','张伟','13800000002',0,1,12,'00-1A-2B-3C-4D-5E',2);
insert into UserAccount(Username,UserPwd,RealName,Tel,UserType,AccountStatus) values('lina','0F1E2D3C4B5A6978','李娜','13800000003',0,2);

insert into UserDepart(DepartName,ManagerUserID) values('销售部',2);
insert into UserDepart(DepartName,ManagerUserID) values('采购部',0);
insert into User2Depart(DepartID,UserID) values(1,2);
insert into User2Depart(DepartID,UserID) values(2,2);
insert into User2Depart(DepartID,UserID) values(2,3);
insert into UserPrivilege(DepartID,ItemName,CnName) values(1,'actauditSellOrder','审核销售单');
insert into UserPrivilege(DepartID,ItemName,CnName) values(2,'actauditSellOrder','审核销售单');
insert into UserPrivilege(DepartID,ItemName,CnName) values(2,'actAuditBuyorder','审核入库单');
insert into UserGrid(DepartID,ColName) values(1,'LookAllCustomer');
insert into UserGrid(DepartID,ColName) values(1,'PCostPrice');
insert into UserGrid(DepartID,ColName) values(2,'LookAllProvider');
insert into HideColumn(DepartID,ColName) values(1,'tstockqryformpcostprice');
insert into tbl_field(Fieldname,Fieldvalue) values('型号','物料型号');
insert into tbl_field(Fieldname,Fieldvalue) values('品牌','厂家');

insert into Customer(CustomerGUID,CompanyName,Py,Homepage,Address,LinkMan,Phone,Fax,Bank,BankCount,CompanyCode,PrimaryBusiness,CustomerLevel,Postcode,Introduction,Remark,CustomerType,AddUserID,AddUserName,CreateTime,UpdateTime,UpdateUserid,OrderTimes,ReturnTimes,JiagongTimes,zq,Xingyong)
  values('{6F9619FF-8B86-D011-B42D-00C04FC96401}','深圳市华强电子有限公司','SZSHQDZYXGS','www.hq-dz.cn','深圳市福田区华强北路1号','王经理','0755-83216666','0755-83216667','招商银行','6225880011112222','C001','集成电路分销','诚信','518031','老客户','月结',1,2,'zhangwei','2026-01-02 09:30:00','2026-01-02 09:30:00',2,3,0,1,30,50000);
insert into Customer(CustomerGUID,CompanyName,Py,Address,LinkMan,Phone,CompanyCode,CustomerLevel,CustomerType,AddUserID,AddUserName,CreateTime,UpdateTime,UpdateUserid,Xingyong)
  values('{6F9619FF-8B86-D011-B42D-00C04FC96402}','O''Neil Electronics 上海奥尼尔电子','ONEIL','上海市徐汇区漕溪北路88号','Mary','021-64870000','C002','普通',1,1,'admin','2026-01-03 10:00:00','2026-01-03 10:00:00',1,0);
insert into Customer(CustomerGUID,CompanyName,Py,Address,LinkMan,Phone,CompanyCode,CustomerLevel,CustomerType,AddUserID,AddUserName,CreateTime,UpdateTime,UpdateUserid,zq,Xingyong)
  values('{6F9619FF-8B86-D011-B42D-00C04FC96403}','北京中发电子市场','BJZFDZSC','北京市海淀区知春路6号','赵工','010-62561234','S001','高级',2,2,'zhangwei','2026-01-02 11:00:00','2026-01-02 11:00:00',2,0,0);
insert into Customer(CustomerGUID,CompanyName,Py,CompanyCode,CustomerType,AddUserID,AddUserName,CreateTime,UpdateTime,UpdateUserid)
  values('{6F9619FF-8B86-D011-B42D-00C04FC96404}','深圳市华强电子有限公司','SZSHQDZYXGS','C001',2,1,'admin','2026-01-04 08:00:00','2026-01-04 08:00:00',1);

insert into CustomerMan(ContactGUID,CustomerGuid,Name,Position,Telephone,Mobile,Email,QQ,Msn) values('{7A000000-0000-0000-0000-000000000001}','{6F9619FF-8B86-D011-B42D-00C04FC96401}','王经理','采购经理','0755-83216666','13900000001','wang@hq-dz.cn','10001','');
insert into CustomerMan(ContactGUID,CustomerGuid,Name,Position,Telephone,Mobile,Email,QQ,Msn) values('{7A000000-0000-0000-0000-000000000002}','{6F9619FF-8B86-D011-B42D-00C04FC96401}','刘会计','财务','0755-83216668','','','','');
insert into CustomerMan(ContactGUID,CustomerGuid,Name,Position,Telephone,Mobile,Email,QQ,Msn) values('{7A000000-0000-0000-0000-000000000003}','{6F9619FF-8B86-D011-B42D-00C04FC96402}','Mary','Buyer','021-64870000','','mary@oneil.com','','');
insert into customTrace(Title,Message,Remark,CustomerID,adduserid,addusername,TraceTime,CreateTime) values('回访','询问LM358交期','下周再联系',1,2,'zhangwei','2026-01-06','2026-01-06 16:00:00');

insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,Marking,CompanyCode,PCostPrice,PPrice,PQuantity,Weight,Punit,PMemo,WarnQuantity,UpdateTime)
  values('{5B000000-0000-0000-0000-000000000001}','LM358','TI','SOP-8','2025+','管装','A-01','LM358','S001',0.85,1.2,1000,0.5,'PCS','原装',100,'2026-01-10 10:00:00');
insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,CompanyCode,PCostPrice,PPrice,PQuantity,Weight,Punit,WarnQuantity,UpdateTime)
  values('{5B000000-0000-0000-0000-000000000002}','LM358','TI','DIP-8','2024+','管装','A-02','S001',1.1,1.6,0,0,'PCS',0,'2026-01-08 10:00:00');
insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,CompanyCode,ReplaceModel,PCostPrice,PPrice,PQuantity,Weight,Punit,WarnQuantity,UpdateTime,Description)
  values('{5B000000-0000-0000-0000-000000000003}','STM32F103C8Tx','ST','LQFP-48','2025+','托盘','B-01','S001','STM32F103C8T6',8.5,12.8,250,1.2,'PCS',300,'2026-01-12 15:30:00','单片机');
insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,PCostPrice,PPrice,PQuantity,Punit,UpdateTime)
  values('{5B000000-0000-0000-0000-000000000004}','CH340G','WCH','SOIC-16','2023+','编带','B-02',1.5,2.5,-20,'PCS','2026-01-11 08:00:00');
insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,Packaging,StoreLocation,CompanyCode,PCostPrice,PPrice,PQuantity,Weight,Punit,PMemo,UpdateTime)
  values('{5B000000-0000-0000-0000-000000000005}','AMS1117-3.3','AMS','SOT-223','2025+','编带','C-01','S001',0.12,0.2,5000,2,'PCS','现货，含税','2026-01-09 12:00:00');
insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,CompanyCode,PCostPrice,PPrice,PQuantity,Weight,Punit,UpdateTime,Description)
  values('{5B000000-0000-0000-0000-000000000006}','ESP32-WROOM-32','ESPRESSIF','ESP','2025+','C-02','S001',15,22.5,80,0.8,'PCS','2026-01-13 16:45:00','无线模块');
insert into Stock(StockGUID,Pmodel,PProductor,PPackage,PProductDate,StoreLocation,CompanyCode,PCostPrice,PPrice,PQuantity,Punit,UpdateTime)
  values('{5B000000-0000-0000-0000-000000000007}','74HC595','TI','SOP-16','2025+','A-01','C001',0.3,0.5,300,'PCS','2026-01-07 09:00:00');

insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,Fax,Address,OrderDate,SalesStatus,SalesDate,ReleaseMethod,SalesUserID,SalesUserName,SalePart,Deliverdate,DepositAmount,PayCurrency,PayMethod,PayAmount,NeedPay,TaxRate,Deliveryman,CarriageAmount,OthersAmount,ReceMoneyman,Remark,CreateTime,AddUserID,AddUserName,moneydate,Audited,AuditName,AuditTime,Rate)
  values('{A1000000-0000-0000-0000-000000000001}','CK202601050001','C001','深圳市华强电子有限公司','王经理','0755-83216666','','深圳市福田区华强北路1号','2026-01-05',1,'2026-01-05','销售送货',0,'zhangwei','','2026-01-06',0,'人民币','银行转帐',500,1404,17,'小王',0,0,'张伟','','2026-01-05 10:00:00',2,'zhangwei','2026-02-04',1,'admin','2026-01-05 11:00:00',null);
insert into SalesOrderDetail(SalesOrderDetailGUID,PModel,PProductor,PProductDate,PPackage,Packaging,PQuantity,Weight,PCostPrice,PPrice,PSellPrice,StoreLocation,Marking,CompanyCode,ReplaceModel,PaymentAmount,PaymentTaxAmount,PMemo,SalesOrderGUID,PUnit,yunfei,huikou,qitafei)
  values('{A2000000-0000-0000-0000-000000000001}','LM358','TI','2025+','SOP-8','管装',1000,0.5,0.85,1.2,1.2,'A-01','LM358','S001','',1200,1404,'','{A1000000-0000-0000-0000-000000000001}','PCS',0,0,0);
insert into SalesOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,OrderDate,SalesStatus,SalesUserID,SalesUserName,DepositAmount,PayCurrency,PayMethod,PayAmount,NeedPay,TaxRate,CarriageAmount,OthersAmount,Remark,CreateTime,AddUserID,AddUserName,moneydate,Rate)
  values('{A1000000-0000-0000-0000-000000000002}','CK202601060001','C002','O''Neil Electronics 上海奥尼尔电子','Mary','021-64870000','2026-01-06',2,0,'admin',0,'人民币','挂欠',0,2808,17,0,0,'加急','2026-01-06 14:20:00',1,'admin','2026-01-13',1);
insert into SalesOrderDetail(SalesOrderDetailGUID,PModel,PProductor,PProductDate,PPackage,Packaging,PQuantity,Weight,PCostPrice,PPrice,PSellPrice,StoreLocation,Marking,CompanyCode,PaymentAmount,PaymentTaxAmount,PMemo,SalesOrderGUID,PUnit,yunfei,huikou,qitafei)
  values('{A2000000-0000-0000-0000-000000000002}','STM32F103C8Tx','ST','2025+','LQFP-48','托盘',200,0.96,0,12.8,12,'B-01','','S001',2400,2808,'','{A1000000-0000-0000-0000-000000000002}','PCS',10,5,0);

insert into InStockOrder(InStockGUID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,Fax,Address,InStockDate,BuyerUserID,BuyerUserName,PayCurrency,PayMethod,PayAmount,TotalAmount,TaxRate,ReceiveMan,CarriageAmount,OthersAmount,Remark,CreateTime,AddUserID,AddUserName,Audited,AuditName,AuditTime)
  values('{B1000000-0000-0000-0000-000000000001}','RK202601040001','S001','北京中发电子市场','赵工','010-62561234','','北京市海淀区知春路6号','2026-01-04',0,'zhangwei','人民币','挂欠',0,850,0,'张伟',0,0,'','2026-01-04 09:00:00',2,'zhangwei',1,'admin','2026-01-04 10:00:00');
insert into InStockOrderDetail(InStockDetailGUID,PModel,PProductor,PProductDate,PPackage,Punit,PQuantity,Weight,PCostPrice,PPrice,StoreLocation,CompanyCode,PayAmount,PayTaxAmount,PMemo,Packaging,Marking,InStockGUID)
  values('{B2000000-0000-0000-0000-000000000001}','LM358','TI','2025+','SOP-8','PCS',1000,0.5,0.85,1.2,'A-01','S001',850,850,'','管装','LM358','{B1000000-0000-0000-0000-000000000001}');
insert into InStockOrder(InStockGUID,OrderCode,CompanyCode,CompanyName,InStockDate,BuyerUserName,PayCurrency,PayMethod,PayAmount,TotalAmount,TaxRate,CarriageAmount,OthersAmount,CreateTime,AddUserID,AddUserName,Rate)
  values('{B1000000-0000-0000-0000-000000000002}','RK202601070001','S001','北京中发电子市场','2026-01-07','admin','人民币','现金',100,300,0,0,0,'2026-01-07 10:00:00',1,'admin',1);
insert into InStockOrderDetail(InStockDetailGUID,PModel,PProductor,PProductDate,PPackage,Punit,PQuantity,Weight,PCostPrice,PPrice,StoreLocation,CompanyCode,PayAmount,PayTaxAmount,InStockGUID)
  values('{B2000000-0000-0000-0000-000000000002}','74HC595','TI','2025+','SOP-16','PCS',1000,0,0.3,0.5,'A-01','S001',300,300,'{B1000000-0000-0000-0000-000000000002}');

insert into JiaGongOrder(SalesOrderGUID,OrderCode,CompanyCode,CompanyName,Linkman,Phone,OrderDate,SalesStatus,SalesUserID,SalesUserName,DepositAmount,PayCurrency,PayMethod,PayAmount,NeedPay,TaxRate,CarriageAmount,OthersAmount,Remark,CreateTime,AddUserID,AddUserName,Moneydate)
  values('{C1000000-0000-0000-0000-000000000001}','JG202601080001','C001','深圳市华强电子有限公司','王经理','0755-83216666','2026-01-08',2,0,'zhangwei',0,'人民币','现金',0,100,0,0,0,'烧录程序','2026-01-08 09:00:00',2,'zhangwei','2026-01-15');
insert into JiaGongDetail(SalesOrderDetailGUID,PModel,PProductor,PProductDate,PPackage,Packaging,PQuantity,Weight,PCostPrice,PPrice,PSellPrice,StoreLocation,Marking,CompanyCode,ReplaceModel,PaymentAmount,PaymentTaxAmount,PMemo,SalesOrderGUID)
  values('{C2000000-0000-0000-0000-000000000001}','AMS1117-3.3','AMS','2025+','SOT-223','编带',500,0.2,0.12,0.2,0.2,'C-01','','S001','',100,100,'','{C1000000-0000-0000-0000-000000000001}');

insert into ReturnOrder(ReturnGuid,ReturnCode,CreateTime,AddUserID,AddUsername,Remark,OrderCode,OrderGuid,CompanyCode,CompanyName,Amount,ReturNType)
  values('{D1000000-0000-0000-0000-000000000001}','RT20260109001','2026-01-09 10:00:00',2,'zhangwei','质量问题','CK202601050001','{A1000000-0000-0000-0000-000000000001}','C001','深圳市华强电子有限公司',12,1);
insert into ReturnDetail(Pmodel,Pproductor,PPackage,PProductDate,Packaging,PQuantity,PCostPrice,PSellPrice,StoreLocation,CompanyCode,PaymentTaxAmount,Weight,ReturnGuid)
  values('LM358','TI','SOP-8','2025+','管装',10,0.85,1.2,'A-01','S001',12,0.005,'{D1000000-0000-0000-0000-000000000001}');

insert into QuotePrice(QuotePriceGUID,PModel,PProductor,PProductDate,PPackage,PQuantity,CompanyCode,Linkman,Phone,ExpectPrice,QuotePrice,Remark,AddUserID,AddUserName,CreateTime,Finished,OrderLevel,huoqi,quotetype,Updatetime,UpdateUserID)
  values('{E1000000-0000-0000-0000-000000000001}','LM358','TI','2025+','SOP-8',5000,'C001','王经理','0755-83216666','1.0','','急需',2,'zhangwei','2026-01-10 09:00:00',1,'A','3天',1,'2026-01-10 09:05:00',2);
insert into QuotePrice(QuotePriceGUID,PModel,PProductor,PProductDate,PPackage,PQuantity,CompanyCode,Linkman,Phone,ExpectPrice,Remark,AddUserID,AddUserName,CreateTime,Finished,OrderLevel,huoqi,quotetype,Updatetime,UpdateUserID)
  values('{E1000000-0000-0000-0000-000000000002}','STM32F103C8Tx','ST','2025+','LQFP-48',100,'','admin','','8','',1,'admin','2026-01-11 10:00:00',0,'B','',2,'2026-01-11 10:00:00',1);
insert into QuoteBao(QuotePriceGUID,BaoCmpCode,BaoLinkMan,BaoPhone,QuotePrice,AddTime,Remark,AddUserID,AddUserName)
  values('{E1000000-0000-0000-0000-000000000001}','','zhangwei','','1.15','2026-01-10 09:05:00','含税',2,'zhangwei');
insert into QuoteBao(QuotePriceGUID,BaoCmpCode,BaoLinkMan,BaoPhone,QuotePrice,AddTime,Remark,AddUserID,AddUserName)
  values('{E1000000-0000-0000-0000-000000000001}','S001','赵工','010-62561234','0.95','2026-01-10 11:00:00','不含税',1,'admin');
insert into NoticeInfo(noticeguid,title,message,createtime,receuserid,noticetype)
  values('{8C000000-0000-0000-0000-000000000001}','用户:admin向你发送询价','{E1000000-0000-0000-0000-000000000001}','2026-01-10 09:10:00',2,6);

insert into StockHistory(QryKeyWord,Createtime,AddUserID,AddUserName) values('LM358','2026-01-10 09:00:00',2,'zhangwei');
insert into StockHistory(QryKeyWord,Createtime,AddUserID,AddUserName) values('STM32','2026-01-11 09:00:00',2,'zhangwei');
insert into StockHistory(QryKeyWord,Createtime,AddUserID,AddUserName) values('CH340G','2026-01-11 10:00:00',1,'admin');

insert into stockLD(Pmodel,PProductor,PPackage,PProductDate,CompanyCode,PQuantity,Pprice,TotalCount,StoreLocation,TargetLocation,AddUserID,CreateTime,Description,Username,Customer,Linkman,Tel,Fax,Address,DeliveryDate)
  values('LM358','TI','SOP-8','2025+','S001',50,1.2,60,'A-01','展厅',2,'2026-01-10 14:00:00','样品','zhangwei','深圳市华强电子有限公司','王经理','0755-83216666','','华强北路1号','2026-01-11');

insert into DingBuyOrder(DingGUID,OrderCode,DingDate,BuyerUserName,HeTong,CompanyCode,CompanyName,Linkman,Phone,Address,PayMethod,PayCurrency,DeliveryType,TotalAmount,Rate,CarriageAmount,DingJing,OthersAmount,IncludeTax,TaxRate,Remark,CreateTime,AddUserID,AddUserName,Audited,AuditName,AuditTime,Finished)
  values('{F1000000-0000-0000-0000-000000000001}','BD202601060001','2026-01-06','zhangwei','HT-2026-001','S001','北京中发电子市场','赵工','010-62561234','北京市海淀区知春路6号','银行转帐','人民币','快递',2400,1,0,500,0,1,17,'','2026-01-06 08:00:00',2,'zhangwei',1,'admin','2026-01-06 09:00:00',0);
insert into DingBuyOrderDetail(DetailGUID,PModel,PProductor,PPackage,PProductDate,Punit,PQuantity,PPrice,StoreLocation,PayAmount,Pmemo,Packaging,Marking,NeedDate,RecvDate,RecvQuantity,DingGUID)
  values('{F3000000-0000-0000-0000-000000000001}','LM358','TI','SOP-8','2025+','PCS',2000,0.8,'A-01',1600,'','管装','','2026-01-20',null,500,'{F1000000-0000-0000-0000-000000000001}');
insert into DingBuyOrderDetail(DetailGUID,PModel,PProductor,PPackage,PProductDate,Punit,PQuantity,PPrice,StoreLocation,PayAmount,DingGUID,RecvQuantity)
  values('{F3000000-0000-0000-0000-000000000002}','STM32F103C8Tx','ST','LQFP-48','2025+','PCS',100,8,'B-01',800,'{F1000000-0000-0000-0000-000000000001}',0);
insert into DingBuyOrder(DingGUID,OrderCode,DingDate,BuyerUserName,CompanyCode,CompanyName,TotalAmount,CreateTime,AddUserID,AddUserName,Audited,Finished)
  values('{F1000000-0000-0000-0000-000000000002}','BD202601070001','2026-01-07','admin','S001','北京中发电子市场',799.2,'2026-01-07 08:00:00',1,'admin',0,0);
insert into DingBuyOrderDetail(DetailGUID,PModel,PProductor,PPackage,PProductDate,PQuantity,PPrice,PayAmount,RecvQuantity,DingGUID)
  values('{F3000000-0000-0000-0000-000000000003}','LM358','TI','SOP-8','2025+',999,0.8,799.2,0,'{F1000000-0000-0000-0000-000000000002}');
insert into DingSellOrder(DingGUID,OrderCode,DingDate,SellerUserName,CompanyCode,CompanyName,Linkman,TotalAmount,CreateTime,AddUserID,AddUserName,Audited,IsCanceled)
  values('{F2000000-0000-0000-0000-000000000001}','SD202601060001','2026-01-06','zhangwei','C001','深圳市华强电子有限公司','王经理',450,'2026-01-06 15:00:00',2,'zhangwei',1,0);
insert into DingSellOrderDetail(DetailGUID,PModel,PProductor,PPackage,PProductDate,Punit,PQuantity,PPrice,PayAmount,SendQuantity,CustomNum,DingGUID)
  values('{F4000000-0000-0000-0000-000000000001}','LM358','TI','SOP-8','2025+','PCS',300,1.5,450,100,'HQ-001','{F2000000-0000-0000-0000-000000000001}');

insert into ShareStock(ShareGuid,Pmodel,Pproductor,PPackage,PProductDate,Batchprice,PSellPrice,CmpCode,Pmemo,EndTime,Status) values('{9D000000-0000-0000-0000-000000000001}','ESP32-WROOM-32','ESPRESSIF','ESP','2025+',20,21.5,'VR001','整盘优惠','2026-02-13',1);
insert into ShareStock(ShareGuid,Pmodel,Pproductor,PPackage,PProductDate,Batchprice,PSellPrice,CmpCode,Pmemo,EndTime,Status) values('{9D000000-0000-0000-0000-000000000002}','LM358','TI','SOP-8','2024+',0.9,1.1,'VR001','','2025-12-01',2);

insert into MoneyNeed(NeedGuid,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,Payed,AddUserID,AddUserName,MoneyType,MoneyDate,Remark,CreateTime)
  values('{4E000000-0000-0000-0000-000000000001}','CK202601050001','C001','深圳市华强电子有限公司','zhangwei',1404,500,1,'admin',1,'2026-02-04','单据审核前已经收到金额500',getdate()-10);
insert into MoneyNeed(NeedGuid,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,Payed,AddUserID,AddUserName,MoneyType,MoneyDate,Remark,CreateTime)
  values('{4E000000-0000-0000-0000-000000000002}','RK202601040001','S001','北京中发电子市场','zhangwei',850,0,1,'admin',0,'2026-01-04','',getdate()-5);
insert into MoneyNeed(NeedGuid,OrderCode,CompanyCode,CompanyName,SalesUserName,NeedPay,Payed,AddUserID,AddUserName,MoneyType,Remark)
  values('{4E000000-0000-0000-0000-000000000003}','RT20260109001','C001','深圳市华强电子有限公司','',-12,0,2,'zhangwei',1,'销售退货');

insert into Cag_Item(Pitem,CagOrIcm) values('房租',0);
insert into Cag_Item(Pitem,CagOrIcm) values('利息收入',1);
insert into Ebank(BankGuid,Bankname,Accountname,Passport,Balance,REMARK) values('{1B000000-0000-0000-0000-000000000001}','中国银行','深圳市维鲁诺电子有限公司','6217000011112222',10500,'基本户');
insert into Ebank(BankGuid,Bankname,Accountname,Passport,Balance,REMARK) values('{1B000000-0000-0000-0000-000000000002}','现金','现金','',2000,'');
insert into ChargeDetail(CompanyCode,CompanyName,OrderGuid,OrderCode,ItemID,Pitem,Description,TotalCount,CagOrIcm,AddUserName,AddTime,Audited,AuditName,AuditTime,BankGuid)
  values('C001','深圳市华强电子有限公司','{A1000000-0000-0000-0000-000000000001}','CK202601050001',-1,'销售开单时注明来款','',500,1,'admin','2026-01-05 11:00:00',1,'admin','2026-01-05 12:00:00','{1B000000-0000-0000-0000-000000000001}');
insert into ChargeDetail(CompanyCode,CompanyName,ItemID,Pitem,Description,TotalCount,CagOrIcm,AddUserName,AddTime)
  values('','',1,'房租','一月房租',3000,0,'admin','2026-01-06 12:00:00');
insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder,CreateTime,UpdateTime) values('人民币','RMB',1,1,1,'2026-01-01 08:00:00','2026-01-01 08:00:00');
insert into Currency(Name,CurrencyCode,Rate,Published,DisplayOrder,CreateTime,UpdateTime) values('美元','USD',7.1,1,2,'2026-01-01 08:00:00','2026-01-01 08:00:00');

insert into Companys(CompanyCode,CompanyName,CompanyEngName,Telephone,Fax,Linkman,Homepage,Address,PostCode,chkxingyong) values('VR001','深圳市维鲁诺电子有限公司','Varuno Electronics','0755-80000000','0755-80000009','陈总','www.varuno.cn','深圳市南山区科技园','518057',0);
insert into printset(setname,setvalue) values('Sellordertype','0');
insert into printset(setname,setvalue) values('Buyordertype','0');
insert into printset(setname,setvalue) values('sellprintrows','6');
insert into printset(setname,setvalue) values('buyprintsrows','6');
insert into printset(setname,setvalue) values('OrderSellSign','XS');
insert into printset(setname,setvalue) values('OrderBuySign','RK');
insert into PrintTemplate(PrintItem,Template,MD5) values('SellOrder','PD94bWwgdmVyc2lvbj0iMS4wIj8+PFJlcG9ydC8+','5D41402ABC4B2A76B9719D911017C592');

insert into OperationLog(LogGuid,Userid,Username,OperateName,OldData,NewData,OperateType,RequestIp,CreateTime) values('{3F000000-0000-0000-0000-000000000001}',1,'admin','登录成功!','','',0,'PC-ADMIN','2026-01-05 08:00:00');
insert into OperationLog(LogGuid,Userid,Username,OperateName,OldData,NewData,OperateType,RequestIp,CreateTime) values('{3F000000-0000-0000-0000-000000000002}',2,'zhangwei','删除客户','C003,测试公司,','',3,'PC-ZW','2026-01-06 09:00:00');

insert into LeaveMsg(Receiver,Message) values('lina','明天上午开会');
insert into HistoryMessage(Receiver,CreateTime,Msgtype,Message) values('zhangwei','2026-01-07 09:00:00',2,'拒绝审核销售单CK202601060001,价格有误');
insert into HistoryMessage(Receiver,CreateTime,Msgtype,Message) values(null,'2026-01-07 10:00:00',1,'下午三点盘点库存');
insert into tbl_Plan(Title,Content,Creator,IsPrivate,Createtime) values('一月销售计划','完成销售额50万','zhangwei',0,'2026-01-02 09:00:00');
insert into tbl_Plan(Title,Content,Creator,IsPrivate,Createtime) values('个人计划','学习新产品','zhangwei',1,'2026-01-03 09:00:00');
insert into tbl_Plan(Title,Content,Creator,IsPrivate,Createtime) values('采购计划','备货STM32','admin',0,'2026-01-04 09:00:00');
insert into tbl_schedule(ScheDate,Title,Content,Creator,IsPrivate,Createtime) values('2026-01-15','拜访客户','拜访华强电子','zhangwei',0,'2026-01-05 09:00:00');
insert into Tbl_Files(AddUserName,CreateTime,Filetype,FileName,Remark,Fileext,FileContent) values('admin','2026-01-05 10:00:00',2,'LM358数据手册.pdf','规格书','.pdf','0CC175B9C0F1B6A831C399E269772661');
insert into Gonggao(Content,Createtime) values('春节放假通知：2月14日至2月22日放假','2026-01-08 09:00:00');
