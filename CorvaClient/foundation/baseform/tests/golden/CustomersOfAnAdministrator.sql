2: select * from Customer where Customertype=1  order by CompanyName
