# corvane-cli scan is run as a child process against the simulator, which the test starts
# in-process on an ephemeral 127.0.0.1 port.
add_dependencies(${TARGET} corvane-cli)
target_compile_definitions(${TARGET} PRIVATE CORVANE_CLI_PATH="$<TARGET_FILE:corvane-cli>")
target_link_libraries(${TARGET} PRIVATE corvane_market_sim_lib)
