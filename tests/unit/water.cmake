vrx_add_test(NAME water_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/water/span_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/water/summary_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/water/nights_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/water/events_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/water/volumes_pressure_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/water/notes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/water/property_test.cpp
  LIBS vrx_water)
target_include_directories(water_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exchange)
