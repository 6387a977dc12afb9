# The settings parsers fuzzed natively: libFuzzer targets built with the machine's clang and
# AddressSanitizer and UndefinedBehaviorSanitizer from the library's own sources (16-bit wchar_t,
# shims in testing/fuzz/shim). Each runs 30 s here; longer: testing/fuzz/run.sh xml 1800.
set(_fuzz ${CMAKE_BINARY_DIR}/fuzz)
file(GLOB _fuzz_deps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/settings/*.cpp ${CMAKE_SOURCE_DIR}/settings/*.h
  ${CMAKE_SOURCE_DIR}/foundation/ovlist.* ${CMAKE_SOURCE_DIR}/foundation/ovtree.* ${CMAKE_SOURCE_DIR}/foundation/api.h
  ${CMAKE_SOURCE_DIR}/testing/fuzz/*.cpp ${CMAKE_SOURCE_DIR}/testing/fuzz/*.sh ${CMAKE_SOURCE_DIR}/testing/fuzz/shim/*)
add_custom_command(OUTPUT ${_fuzz}/fuzz_xml ${_fuzz}/fuzz_ini
  COMMAND bash ${CMAKE_SOURCE_DIR}/testing/fuzz/build.sh ${_fuzz}
  DEPENDS ${_fuzz_deps} COMMENT "Native fuzz targets of the settings parsers")
add_custom_target(fuzz_targets ALL DEPENDS ${_fuzz}/fuzz_xml ${_fuzz}/fuzz_ini)
add_dependencies(fuzz_targets zelvn_mutate)
foreach(t xml ini)
  add_test(NAME settings.fuzz.${t} COMMAND bash ${CMAKE_SOURCE_DIR}/testing/fuzz/run.sh ${t} 30)
  set_tests_properties(settings.fuzz.${t} PROPERTIES TIMEOUT 120 ENVIRONMENT ZELVN_BUILD=${CMAKE_BINARY_DIR})
endforeach()
