morvakine_unit_test(search_swap
  SwapTestUtil.cpp
  AncBoundsTest.cpp
  AncSearchTest.cpp
  SwapTest.cpp
  InvariantSearchTest.cpp
  TiedAssignmentsTest.cpp
)
