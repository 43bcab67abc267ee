# vrx-cli's analysis commands on work files (no logger needed).
if(TARGET vrx_cli_core)
  vrx_add_test(NAME water_cli_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli/water_cli_test.cpp
    LIBS vrx_cli_core vrx_water)
  target_include_directories(water_cli_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/water)
endif()
