# The picture fixtures are read where they lie in the source tree.
target_compile_definitions(images_tests PRIVATE IMAGES_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/images/fixtures")
target_link_libraries(images_tests PRIVATE windowscodecs msimg32)
# Our own decoders built natively with clang's libFuzzer and sanitizers, each run for a fixed time
# seeded with the fixtures.
add_test(NAME images.fuzz_decoders
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/images/fuzz/run.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/fuzz 20)
set_tests_properties(images.fuzz_decoders PROPERTIES TIMEOUT 300)
# zelvtool picture against netpbm's decoder and rotation.
add_test(NAME images.zelvtool_picture
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/images/zelvtool_picture.sh $<TARGET_FILE:zelvtool> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(images.zelvtool_picture PROPERTIES TIMEOUT 120)
target_include_directories(images_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/images)
