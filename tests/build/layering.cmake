# No folder of the library includes a header of a higher folder.
add_test(NAME build.layering COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layering.sh ${CMAKE_SOURCE_DIR})
