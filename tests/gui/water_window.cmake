vrx_add_test(NAME gui_water_window_tests GUI USB SOURCES ${CMAKE_CURRENT_LIST_DIR}/water_window_test.cpp
  LIBS vrx_mainframe vrx_sim vrx_cli_core)
