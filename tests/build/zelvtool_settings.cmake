add_test(NAME sample.zelvtool.settings
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/zelvtool_settings.sh $<TARGET_FILE:zelvtool> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(sample.zelvtool.settings PROPERTIES TIMEOUT 120)
