# A week of samples in the main window: showing, renaming, zooming, panning, point mode.
#   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/week_bench
if(TARGET vrx_mainframe)
  vrx_add_bench(NAME week_bench GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/week_bench.cpp LIBS vrx_mainframe)
endif()
