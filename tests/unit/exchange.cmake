vrx_add_test(NAME exchange_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/exchange/number_format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange/text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange/work_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange/csv_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange/spreadsheet_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange/file_errors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange/safe_file_test.cpp
  LIBS vrx_exchange)

# The spreadsheet table through a real spreadsheet engine (gnumeric's ssconvert) under a
# German and an English locale, made in the build tree on first use.
vrx_add_test(NAME spreadsheet_import_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exchange/spreadsheet_import_test.cpp
  LIBS vrx_exchange)
target_compile_definitions(spreadsheet_import_tests PRIVATE VRX_TEST_LOCALES="${CMAKE_BINARY_DIR}/test-locales")
