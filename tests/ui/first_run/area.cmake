# The first start of a user without keys, end to end against a real Secret Service: the suite
# runs inside a private D-Bus session with its own gnome-keyring (tests/support/with-secret-service).
set(TEST_COMMAND "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service" -- $<TARGET_FILE:${TARGET}>)
