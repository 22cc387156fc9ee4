# The window's screener is compared with corvane-cli screen, run as a process.
add_dependencies(${TARGET} corvane-cli)
target_compile_definitions(${TARGET} PRIVATE CORVANE_CLI_PATH="$<TARGET_FILE:corvane-cli>")
