2: select * from Currency Order by DisplayOrder
