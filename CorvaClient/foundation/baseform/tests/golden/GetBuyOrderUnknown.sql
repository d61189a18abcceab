2: Select top 1 * From InStockOrder Where InStockGUID='{B}'
