vrx_add_test(NAME gui_styles_measure_tests GUI USB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/styles_measure_test.cpp
  LIBS vrx_mainframe vrx_sim vrx_analysis)
# Holds tests that only make pictures (scripts/screenshot.sh --tests).
set_tests_properties(gui_styles_measure_tests PROPERTIES LABELS pictures)
