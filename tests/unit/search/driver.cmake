morvakine_unit_test(search_driver
  SwapTestUtil.cpp
  DriverSettingsTest.cpp
  DriverAdditionTest.cpp
  DriverSearchTest.cpp
  DriverDrawsTest.cpp
)
