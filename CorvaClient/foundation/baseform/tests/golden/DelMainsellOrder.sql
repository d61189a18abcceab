1: Delete SalesOrder Where SalesOrderGUID='{S}'
