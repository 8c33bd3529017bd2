# The cross build's GoogleTest: its targets are made from source by
# MingwGTest.cmake before any find_package(GTest).
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "include MingwGTest before find_package(GTest)")
  return()
endif()
set(GTest_FOUND TRUE)
