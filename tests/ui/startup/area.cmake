# Start-up reads the real credential vault: run inside a private Secret Service.
set(TEST_COMMAND "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service" -- $<TARGET_FILE:${TARGET}>)
