2: select * from Ebank 
