# The end-to-end tests run the built corvane-cli.
add_dependencies(${TARGET} corvane-cli)
list(APPEND TEST_ENVIRONMENT "CORVANE_CLI=$<TARGET_FILE:corvane-cli>")
