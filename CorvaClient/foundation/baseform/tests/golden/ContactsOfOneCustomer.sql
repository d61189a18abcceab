2: select * from CustomerMan Where CustomerGUID='{G}'
