2: SELECT top  1 OrderCode FROM SalesOrder where CONVERT(VARCHAR(10),getdate(),110)=convert(varchar(10),createtime,110) order by SalesOrderID desc 
