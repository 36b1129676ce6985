morvakine_unit_test(driver_readers
  NexusStreamTest.cpp
  MatrixBlocksTest.cpp
  AssumptionsBlockTest.cpp
  RunDriverTest.cpp
)
