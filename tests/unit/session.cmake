# The logger session: one owner per program, the lock between programs, the sequences both
# front ends run, against the simulated logger (and a second program on it).
vrx_add_test(NAME session_tests USB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/session/session_test.cpp
  LIBS vrx_session vrx_sim)
target_include_directories(session_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/session)
add_executable(session_peer ${CMAKE_CURRENT_LIST_DIR}/session/session_peer.cpp)
target_link_libraries(session_peer PRIVATE vrx_session)
target_include_directories(session_peer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/session)
target_compile_definitions(session_tests PRIVATE VRX_SESSION_PEER="$<TARGET_FILE:session_peer>")
add_dependencies(session_tests session_peer)
