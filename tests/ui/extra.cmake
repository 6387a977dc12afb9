# The test program's images: its own bitmap beside the tests, the product icon from the library's resources.
target_include_directories(ui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui ${CMAKE_SOURCE_DIR}/resources)
