2: select * from Customer where Customertype=2  order by CompanyName
