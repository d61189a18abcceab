2: SELECT top  1 OrderCode FROM InStockOrder order by InStockID desc
