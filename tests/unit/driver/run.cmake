morvakine_unit_test(driver_run
  TreesBlockTest.cpp
  MorvakineBlockTest.cpp
  AnalysisRunTest.cpp
  SummaryTableTest.cpp
  CommandLineRunTest.cpp
  CommandLineTest.cpp
)
