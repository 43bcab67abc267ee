vrx_add_test(NAME desktop_language_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_language_test.cpp
  LIBS vrx_i18n)
target_include_directories(desktop_language_tests PRIVATE ${PROJECT_SOURCE_DIR})
