2: select * from InStockOrderDetail where InstockGuid='{B}'
