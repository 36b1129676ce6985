morvakine_unit_test(search_driver
  SwapTestUtil.cpp
  SearchSettingsTest.cpp
  AdditionSequenceTest.cpp
  SearchDriverTest.cpp
  AdditionDrawsTest.cpp
  FastPathTest.cpp
)
