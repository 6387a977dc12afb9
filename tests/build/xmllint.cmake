# xmllint accepts every file the XML writer made during the settings tests: the tests leave
# them in build/xmllint; a fixture writes them first when this check runs alone.
add_test(NAME settings.xmllint.write COMMAND settings_tests --gtest_filter=Xml*:Settings*)
set_tests_properties(settings.xmllint.write PROPERTIES FIXTURES_SETUP xmlfiles TIMEOUT 300)
add_test(NAME settings.xmllint.check
  COMMAND sh -c "set -e; n=0; for f in '${CMAKE_BINARY_DIR}'/xmllint/*.xml; do /usr/bin/xmllint --noout \"$f\"; n=$((n+1)); done; echo \"$n files accepted\"; test $n -ge 5")
set_tests_properties(settings.xmllint.check PROPERTIES FIXTURES_REQUIRED xmlfiles)
