110: insert into quotebao(quotepriceguid,baocmpcode,baolinkman,baophone,quoteprice,AddTime,remark,adduserid,addusername)values('{Q}','S1','L','P','9.9','NOW','r',1,'admin')
110: Update Quoteprice set Finished=1 where Quotepriceguid='{Q}'
