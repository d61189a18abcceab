110: Delete InStockOrder Where InStockGUID='{B}'
110: Delete InStockOrderDetail Where InStockGUID='{B}'
