vrx_add_test(NAME gui_plot_assembly_tests GUI USB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plot_assembly_test.cpp
  LIBS vrx_mainframe vrx_sim)
# Holds tests that only make pictures (scripts/screenshot.sh --tests).
set_tests_properties(gui_plot_assembly_tests PROPERTIES LABELS pictures)
