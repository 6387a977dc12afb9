target_link_libraries(foundation_tests PRIVATE bcrypt)
# The code-page cases once more under a Cyrillic locale (ANSI 1251, OEM 866). Wine takes the code
# pages from the Unix locale of each process; wine-env.sh passes ZELVN_LC_ALL on as LC_ALL.
add_test(NAME foundation.CodePages.Cyrillic
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:foundation_tests> --gtest_filter=CodePages.*:Cvt.*:Hex.*)
set_tests_properties(foundation.CodePages.Cyrillic PROPERTIES TIMEOUT 120
  ENVIRONMENT "ZELVN_LC_ALL=ru_RU.UTF-8;ZELVN_EXPECT_ACP=1251")
add_dependencies(foundation_tests zelvt_plant)
target_link_libraries(foundation_tests PRIVATE oleaut32 ole32)
