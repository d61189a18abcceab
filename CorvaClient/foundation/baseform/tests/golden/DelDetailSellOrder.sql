1: Delete SalesOrderDetail Where SalesOrderGuid='{S}'
