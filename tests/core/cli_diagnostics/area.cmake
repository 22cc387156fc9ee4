# corvane-cli diagnostics runs as a child process; it reads the saved keys from a real Secret
# Service on a private bus, which the test fills first.
add_dependencies(${TARGET} corvane-cli)
target_compile_definitions(${TARGET} PRIVATE CORVANE_CLI_PATH="$<TARGET_FILE:corvane-cli>")
set(TEST_COMMAND "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service" -- $<TARGET_FILE:${TARGET}>)
