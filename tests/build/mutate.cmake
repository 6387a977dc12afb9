# The mutation test of the settings reader; longer runs: zelvn_mutate.exe COUNT [SEED].
add_test(NAME settings.mutation COMMAND zelvn_mutate 3000 12345)
set_tests_properties(settings.mutation PROPERTIES TIMEOUT 240)
