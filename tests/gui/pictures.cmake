if(TARGET vrx_resources)
  vrx_add_test(NAME gui_pictures_tests GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp LIBS vrx_resources)
  # Holds tests that only make pictures (scripts/screenshot.sh --tests).
  set_tests_properties(gui_pictures_tests PROPERTIES LABELS pictures)
endif()
