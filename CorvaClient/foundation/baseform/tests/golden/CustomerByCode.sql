2: select top 1 * from Customer Where CompanyCode='C1' and (CustomerType=2)
