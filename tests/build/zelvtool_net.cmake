# zelvtool get and update-check against the loopback server, from outside.
add_test(NAME sample.zelvtool.net
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/zelvtool_net.sh $<TARGET_FILE:zelvtool> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(sample.zelvtool.net PROPERTIES TIMEOUT 120)
