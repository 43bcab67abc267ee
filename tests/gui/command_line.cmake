# The real program started as a terminal or a desktop starts it (not through the test harness).
if(TARGET vrx)
  add_executable(gui_command_line_tests ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp)
  target_link_libraries(gui_command_line_tests PRIVATE GTest::gtest_main)
  target_compile_definitions(gui_command_line_tests PRIVATE VRX_PATH="$<TARGET_FILE:vrx>")
  add_dependencies(gui_command_line_tests vrx)
  add_test(NAME gui_command_line_tests
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:gui_command_line_tests>)
  set_tests_properties(gui_command_line_tests PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
  set_property(TEST gui_command_line_tests APPEND PROPERTY ENVIRONMENT_MODIFICATION
    LANGUAGE=unset: LC_ALL=unset: LC_MESSAGES=unset: LANG=set:C GSETTINGS_BACKEND=set:memory
    DBUS_SESSION_BUS_ADDRESS=set:unix:path=/nonexistent/no-session-bus)
  if(VRX_SANITIZE)
    set_property(TEST gui_command_line_tests APPEND PROPERTY ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endif()
