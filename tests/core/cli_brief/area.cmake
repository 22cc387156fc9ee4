# The brief command is tested through the real corvane-cli executable.
add_dependencies(${TARGET} corvane-cli)
list(APPEND TEST_ENVIRONMENT "CORVANE_CLI=$<TARGET_FILE:corvane-cli>")
