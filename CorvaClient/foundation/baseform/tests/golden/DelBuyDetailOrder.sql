1: Delete InStockOrderDetail Where InStockGUID='{B}'
