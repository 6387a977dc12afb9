# zelvtool copy, move, delete and wipe on a small tree: renaming masks, numbering and exit codes.
add_test(NAME build.zelvtool_fileop
  COMMAND ${CMAKE_COMMAND} -DEMU=${CMAKE_CROSSCOMPILING_EMULATOR} -DTOOL=$<TARGET_FILE:zelvtool>
          -DWORK=${CMAKE_BINARY_DIR}/zelvtool_fileop_work -P ${CMAKE_CURRENT_LIST_DIR}/zelvtool_fileop/check.cmake)
set_tests_properties(build.zelvtool_fileop PROPERTIES TIMEOUT 90)
