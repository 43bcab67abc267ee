# The water views at a week of samples: the span panel while a cursor is dragged, and two
# weeks laid over each other.
#   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/water_window_bench
if(TARGET vrx_mainframe)
  vrx_add_bench(NAME water_window_bench GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/water_window_bench.cpp
                LIBS vrx_mainframe)
endif()
