module runetable

go 1.19
