# vrx-cli in the desktop's language: its own catalogue, the core's, and the .mo reader.
if(TARGET vrx_cli_core AND TARGET vrx_catalogue)
  vrx_add_test(NAME cli_language_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_language_test.cpp
    LIBS vrx_cli_core)
  target_compile_definitions(cli_language_tests PRIVATE VRX_LOCALE_DIR="${VRX_LOCALE_DIR}")
  add_dependencies(cli_language_tests vrx_catalogue)
endif()
