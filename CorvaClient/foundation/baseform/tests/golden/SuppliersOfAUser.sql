2: select * from Customer where Customertype=2  and adduserid=1 order by CompanyName
