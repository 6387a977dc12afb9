# Files the shell tests write are read by readers that are not ours: shell links by a parser of
# the link format, compound files by python3-olefile. The writer runs first as a fixture.
add_test(NAME shell.outside.write COMMAND shell_tests --gtest_filter=Outside.*)
set_tests_properties(shell.outside.write PROPERTIES FIXTURES_SETUP shellfiles TIMEOUT 120)
add_test(NAME shell.outside.check
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/shell_outside.py ${CMAKE_BINARY_DIR}/shellcheck)
set_tests_properties(shell.outside.check PROPERTIES FIXTURES_REQUIRED shellfiles TIMEOUT 60)
