# The sample tool's sha1 command against the native sha1sum.
add_test(NAME sample.zelvtool.sha1
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/sample_sha1.sh $<TARGET_FILE:zelvtool> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(sample.zelvtool.sha1 PROPERTIES TIMEOUT 120)
