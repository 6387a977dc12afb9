# The install step and the CMake package: a consumer built with find_package(zelvn64).
add_test(NAME build.consumer
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/consumer.sh ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/consumer ${CMAKE_SOURCE_DIR})
set_tests_properties(build.consumer PROPERTIES TIMEOUT 300)
