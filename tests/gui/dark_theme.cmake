# The window's own drawing under a dark GTK theme.
vrx_add_test(NAME gui_dark_theme_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dark_theme_test.cpp
  LIBS vrx_live_controls vrx_plot
  ENV GTK_THEME=Adwaita:dark)
