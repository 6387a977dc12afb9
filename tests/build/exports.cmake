# The export table seen from outside with objdump.
add_test(NAME build.exports COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/exports.sh $<TARGET_FILE:zelvn64>)
