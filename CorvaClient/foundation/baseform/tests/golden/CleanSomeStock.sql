1: Delete from Stock where Pmodel='X'
