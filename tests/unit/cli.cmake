# vrx-cli against the simulated logger, in process and as the real program.
if(TARGET vrx-cli AND TARGET vrx_sim)
  vrx_add_test(NAME cli_tests USB
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli/cli_test.cpp
    LIBS vrx_cli_core vrx_sim)
  target_include_directories(cli_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  # vrx-cli with live reading's pace quickened, for killing it at many points in little time.
  add_executable(vrx_live_child ${CMAKE_CURRENT_LIST_DIR}/cli/live_child.cpp)
  target_link_libraries(vrx_live_child PRIVATE vrx_cli_core)
  target_compile_definitions(cli_tests PRIVATE VRX_CLI_PATH="$<TARGET_FILE:vrx-cli>"
                             VRX_LIVE_CHILD_PATH="$<TARGET_FILE:vrx_live_child>")
  add_dependencies(cli_tests vrx-cli vrx_live_child)

  # The command-line program must run where no desktop is installed.
  add_test(NAME cli_links_no_wx
    COMMAND sh -c "! readelf -d \"$<TARGET_FILE:vrx-cli>\" | grep -i 'NEEDED.*wx'")
endif()
