1: Insert into StockHistory(QryKeyWord,Createtime,AddUserID,AddUserName)values('LM''358','NOW',1,'admin')
