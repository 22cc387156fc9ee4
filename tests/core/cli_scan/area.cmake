# corvane-cli scan is run as a child process against the simulator, which the test starts
# in-process on an ephemeral 127.0.0.1 port.
add_dependencies(${TARGET} corvane-cli)
target_compile_definitions(${TARGET} PRIVATE CORVANE_CLI_PATH="$<TARGET_FILE:corvane-cli>")
target_link_libraries(${TARGET} PRIVATE corvane_market_sim_lib)

# The keys-from-the-vault cases run inside a private Secret Service with their own home; the
# main entry leaves them out.
set(vault_home "${CMAKE_BINARY_DIR}/test-home/${TEST}_vault")
set(vault_environment ${TEST_ENVIRONMENT})
list(FILTER vault_environment EXCLUDE REGEX "^(HOME|XDG_DATA_HOME|XDG_CONFIG_HOME|XDG_CACHE_HOME)=")
list(APPEND vault_environment "HOME=${vault_home}" "XDG_DATA_HOME=${vault_home}/xdg-data"
     "XDG_CONFIG_HOME=${vault_home}/xdg-config" "XDG_CACHE_HOME=${vault_home}/xdg-cache")
add_test(NAME ${TEST}_vault COMMAND "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service" --
         $<TARGET_FILE:${TARGET}> --gtest_filter=CliScanVault.*)
set_tests_properties(${TEST}_vault PROPERTIES LABELS "core" ENVIRONMENT "${vault_environment}" TIMEOUT 300)
set(TEST_COMMAND $<TARGET_FILE:${TARGET}> --gtest_filter=-CliScanVault.*)
