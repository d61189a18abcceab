2: select * from Customer Where CustomerGUID='{X''}'
