# The live journal over a week of samples: build/bench/journal_bench
vrx_add_bench(NAME journal_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/journal_bench.cpp LIBS vrx_recordings)
