# zelvtool walk lists what a filter keeps; zelvtool totext rewrites a text file in another format.
add_test(NAME build.zelvtool_walk_totext
  COMMAND ${CMAKE_COMMAND} -DEMU=${CMAKE_CROSSCOMPILING_EMULATOR} -DTOOL=$<TARGET_FILE:zelvtool>
          -DWORK=${CMAKE_BINARY_DIR}/zelvtool_files_work -P ${CMAKE_CURRENT_LIST_DIR}/zelvtool_files/check.cmake)
set_tests_properties(build.zelvtool_walk_totext PROPERTIES TIMEOUT 240)
