# The folders' include direction (scripts/check-includes.py lists the layers): the sources
# themselves, and a small tree with two faults that the check must find and nothing else.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME include_layers COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-includes.py
         ${PROJECT_SOURCE_DIR})
add_test(NAME include_layers_finds_faults
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-includes.py
                 ${CMAKE_CURRENT_LIST_DIR}/include_layers)
set_tests_properties(include_layers_finds_faults PROPERTIES PASS_REGULAR_EXPRESSION
  "device/Core.h:2: the wx-free folder device/ includes the toolkit header <wx/string.h>\nplot/Low.h:2: plot/ \\(layer 5\\) includes app/Top.h from the layer above, app/ \\(7\\)\n2 include\\(s\\)")
