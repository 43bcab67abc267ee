vrx_add_test(NAME date_text_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/date_text_test.cpp
  LIBS vrx_recordings)
