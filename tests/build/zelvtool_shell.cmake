add_test(NAME shell.zelvtool.link_ls
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/zelvtool_shell.sh $<TARGET_FILE:zelvtool> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(shell.zelvtool.link_ls PROPERTIES TIMEOUT 120)
