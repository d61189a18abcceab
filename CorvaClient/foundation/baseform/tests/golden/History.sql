2: select top 10 QryKeyWord from StockHistory where adduserid=1 Order by HistoryID desc
