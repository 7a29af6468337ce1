module jsonwriterbench

go 1.19
