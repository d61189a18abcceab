110: Insert into stock (Pmodel,StockGUID,PQuantity,PCostPrice,PPrice,PMemo,Updatetime)Values('LM358','{S1}',0.00001,1234567.125,0,'a'+char(10)+'b',getdate())
