morvakine_unit_test(driver_run
  RunTreesBlockTest.cpp
  RunMorvakineBlockTest.cpp
  RunAnalysisTest.cpp
  RunSummaryTableTest.cpp
  RunStopTest.cpp
  CommandLineTest.cpp
)
