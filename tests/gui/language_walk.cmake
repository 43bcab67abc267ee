# Every window text in the desktop's language, once under German and once under English.
vrx_add_test(NAME gui_language_walk_de_tests GUI USB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_walk_test.cpp
  LIBS vrx_mainframe vrx_sim
  ENV LANG=de_DE.UTF-8)
target_compile_definitions(gui_language_walk_de_tests PRIVATE VRX_LOCALE_DIR="${VRX_LOCALE_DIR}"
                           VRX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(gui_language_walk_de_tests vrx_catalogue)
# The same program under English.
add_test(NAME gui_language_walk_en_tests
  COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" env
          LD_PRELOAD=$<TARGET_FILE:vrx_sim_denyopen>:libumockdev-preload.so.0
          ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 $<TARGET_FILE:gui_language_walk_de_tests>)
set_tests_properties(gui_language_walk_en_tests PROPERTIES TIMEOUT 480 RUN_SERIAL TRUE
  ENVIRONMENT_MODIFICATION "LANGUAGE=unset:;LC_ALL=unset:;LC_MESSAGES=unset:;LANG=set:en_US.UTF-8")
if(VRX_SANITIZE)
  set_property(TEST gui_language_walk_en_tests APPEND PROPERTY ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
# GCC 12 warns of an uninitialised std::function inside std::regex's own automaton at -O1
# (a known false alarm in the library's header); the walk's format matching uses std::regex.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/language_walk_test.cpp PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
