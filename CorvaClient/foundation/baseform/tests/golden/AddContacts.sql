1: insert into CustomerMan(CustomerGuid,ContactGUID,[Name],[Position],Telephone,Mobile,Email,QQ,Msn)values('{G}','{NEW}','D''Arcy','','','','','123','')
