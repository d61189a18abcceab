1: Insert into OperationLog(LogGuid,Userid,Username,OperateName,OldData,NewData,OperateType,RequestIp)Values('{NEW}',1,'admin','登录成功!','','admin',0,'HOST')
