# The analysis over a week of 0.1-s samples: summary, nights, events, and the span panel's
# update while a cursor is dragged.   build/bench/water_bench
vrx_add_bench(NAME water_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/water_bench.cpp LIBS vrx_water)
