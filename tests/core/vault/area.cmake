# These suites talk to a real Secret Service: each runs inside a private D-Bus session with
# its own gnome-keyring, started and stopped by tests/support/with-secret-service. Every
# variant gets its own home folder so they can run in parallel.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(${TARGET} PRIVATE Qt6::DBus)

set(vault_wrapper "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service")

# corvane_vault_variant(name wrapper-options gtest-filter [extra environment...])
function(corvane_vault_variant name options filter)
  set(variant_home "${CMAKE_BINARY_DIR}/test-home/${TEST}_${name}")
  set(environment ${TEST_ENVIRONMENT})
  list(FILTER environment EXCLUDE REGEX "^(HOME|XDG_DATA_HOME|XDG_CONFIG_HOME|XDG_CACHE_HOME)=")
  list(APPEND environment "HOME=${variant_home}" "XDG_DATA_HOME=${variant_home}/xdg-data"
       "XDG_CONFIG_HOME=${variant_home}/xdg-config" "XDG_CACHE_HOME=${variant_home}/xdg-cache" ${ARGN})
  if(options STREQUAL "none")
    add_test(NAME ${TEST}_${name} COMMAND $<TARGET_FILE:${TARGET}> --gtest_filter=${filter})
  else()
    add_test(NAME ${TEST}_${name} COMMAND ${vault_wrapper} ${options} -- $<TARGET_FILE:${TARGET}> --gtest_filter=${filter})
  endif()
  set_tests_properties(${TEST}_${name} PROPERTIES LABELS "core" ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()

corvane_vault_variant(locked --locked "LockedKeyring.*")
corvane_vault_variant(stalled --no-service "StalledVault.*")
corvane_vault_variant(no_service --no-service "NoSecretService.*")
corvane_vault_variant(no_bus none "NoBus.*" "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/test-home/no-bus-here")

set(TEST_COMMAND ${vault_wrapper} -- $<TARGET_FILE:${TARGET}> --gtest_filter=SecretService.*)
