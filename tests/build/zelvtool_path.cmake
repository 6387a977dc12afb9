# zelvtool path runs the path functions from the command line.
add_test(NAME build.zelvtool_path_split COMMAND zelvtool path split "C:\\dir\\file.txt")
set_tests_properties(build.zelvtool_path_split PROPERTIES
  PASS_REGULAR_EXPRESSION "folder: \\[C:\\\\dir\\]\r?\nname: \\[file\\]\r?\next: \\[\\.txt\\]")
add_test(NAME build.zelvtool_path_parse COMMAND zelvtool path parse "\"C:\\a b\\x.exe\" /lang:en \"two words\"")
set_tests_properties(build.zelvtool_path_parse PROPERTIES
  PASS_REGULAR_EXPRESSION "program: \\[C:\\\\a b\\\\x\\.exe\\].*option: \\[lang:en\\] value en.*param 1: \\[two words\\]")
add_test(NAME build.zelvtool_path_full COMMAND zelvtool path full "\\x" "\\\\srv\\share\\d")
set_tests_properties(build.zelvtool_path_full PROPERTIES PASS_REGULAR_EXPRESSION "^\\\\\\\\srv\\\\share\\\\x\r?\n$")
