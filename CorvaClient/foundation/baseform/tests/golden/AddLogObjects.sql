1: Insert into OperationLog(LogGuid,Userid,Username,OperateName,OldData,NewData,OperateType,RequestIp)Values('{NEW}',1,'admin','修改销售单','','CK1,45356.4167,0,0,0,0,12.5,0,0,0,0,0,0',2,'HOST')
