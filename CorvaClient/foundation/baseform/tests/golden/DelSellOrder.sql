110: Delete SalesOrder Where SalesOrderGUID='{S}'
110: Delete SalesOrderDetail Where SalesOrderGuid='{S}'
