module timelayoutbench

go 1.19
