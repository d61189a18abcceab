1: Delete InStockOrder Where InStockGUID='{B}'
