2: SELECT top  1 OrderCode FROM SalesOrder  order by SalesOrderID desc 
