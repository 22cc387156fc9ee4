# These suites talk to a real Secret Service: each runs inside a private D-Bus session with
# its own gnome-keyring, started and stopped by tests/support/with-secret-service. Every
# variant gets its own home folder so they can run in parallel.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(${TARGET} PRIVATE Qt6::DBus)

set(vault_wrapper "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service")

corvane_vault_variant(locked --locked "LockedKeyring.*")
corvane_vault_variant(stalled --no-service "StalledVault.*")
corvane_vault_variant(no_service --no-service "NoSecretService.*")
corvane_vault_variant(no_bus none "NoBus.*" "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/test-home/no-bus-here")

set(TEST_COMMAND ${vault_wrapper} -- $<TARGET_FILE:${TARGET}> --gtest_filter=SecretService.*)
