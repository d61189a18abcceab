2: select customertype from customer where companycode='C1' and customertype=1
