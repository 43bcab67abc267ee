vrx_add_test(NAME gui_print_report_tests GUI USB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_report_test.cpp
  LIBS vrx_mainframe vrx_sim vrx_print)
