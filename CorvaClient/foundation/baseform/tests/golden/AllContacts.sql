2: select * from CustomerMan
