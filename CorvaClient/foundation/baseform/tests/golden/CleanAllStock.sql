1: Truncate table stock
