morvakine_unit_test(driver_run
  RunTreesBlockTest.cpp
  RunSummaryTableTest.cpp
)
