2: select distinct(companycode) FROM Stock
