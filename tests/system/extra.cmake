# The crash child and the debug-help stand-in sit beside the test program.
add_dependencies(system_tests zelvt_crash zelvt_dbghelp zelvt_instance)
