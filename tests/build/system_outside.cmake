# Outside checks of the system subsystem: a crash child's minidump read by a Python reader, and the
# folder commands written and removed by zelvtool, compared with reg.exe exports.
add_test(NAME system.outside.crashdump
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/system_crashdump.sh $<TARGET_FILE:zelvt_crash> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(system.outside.crashdump PROPERTIES TIMEOUT 120 RESOURCE_LOCK zelvane_crash_flags)
add_test(NAME system.outside.registration
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/system_registration.sh $<TARGET_FILE:zelvtool> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(system.outside.registration PROPERTIES TIMEOUT 120 RESOURCE_LOCK zelvane_folder_verbs)
