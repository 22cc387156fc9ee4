# The window's changes are compared with corvane-cli's for the same pair of scans.
add_dependencies(${TARGET} corvane-cli)
target_compile_definitions(${TARGET} PRIVATE CORVANE_CLI_PATH="$<TARGET_FILE:corvane-cli>")
