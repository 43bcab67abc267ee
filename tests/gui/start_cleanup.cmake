vrx_add_test(NAME gui_start_cleanup_tests GUI USB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_cleanup_test.cpp
  LIBS vrx_mainframe vrx_sim)
