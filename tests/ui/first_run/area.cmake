# The first start of a user without keys, end to end against a real Secret Service: the suite
# runs inside a private D-Bus session with its own gnome-keyring (tests/support/with-secret-service),
# and again with a locked keyring and with no Secret Service at all.
corvane_vault_variant(locked --locked "WithoutUsableVault.*" "EXPECTED_VAULT_TROUBLE=Desktop keyring is locked")
corvane_vault_variant(no_service --no-service "WithoutUsableVault.*" "EXPECTED_VAULT_TROUBLE=No desktop keyring available")
set(TEST_COMMAND "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service" -- $<TARGET_FILE:${TARGET}> --gtest_filter=FirstRun*.*)
