# The printout's arithmetic (header only), without a display.
vrx_add_test(NAME print_scale_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_scale_test.cpp)
target_include_directories(print_scale_tests PRIVATE ${PROJECT_SOURCE_DIR})
