vrx_add_test(NAME gui_manual_tests GUI USB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/manual_test.cpp
  LIBS vrx_mainframe vrx_sim)
target_compile_definitions(gui_manual_tests PRIVATE VRX_LOCALE_DIR="${VRX_LOCALE_DIR}")
add_dependencies(gui_manual_tests vrx_catalogue)
# The manual beside the test program, as beside build/app/vrx.
add_custom_command(TARGET gui_manual_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/manual $<TARGET_FILE_DIR:gui_manual_tests>/manual)
