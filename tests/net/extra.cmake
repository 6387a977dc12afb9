# The net tests talk to a loopback server of their own, written in Python; the http handler they
# register is machine-wide in the prefix, so they run one at a time.
target_compile_definitions(net_tests PRIVATE ZT_HTTP_SERVER_PY="${CMAKE_SOURCE_DIR}/testing/httpserver/server.py")
target_link_libraries(net_tests PRIVATE ws2_32 wininet)
add_dependencies(net_tests zt_httphandler)
