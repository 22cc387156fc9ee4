# The clipped-text walk runs the screen renderer itself (one process per payload, each rendering
# both window sizes); the checks of the fit rules use its library directly.
add_dependencies(${TARGET} corvane-screens)
target_link_libraries(${TARGET} PRIVATE corvane_screens_lib)
target_compile_definitions(${TARGET} PRIVATE CORVANE_SCREENS_EXE="$<TARGET_FILE:corvane-screens>")

# The clipped-text walk of each payload is a test of its own, so CTest runs them side by side.
set(TEST_COMMAND $<TARGET_FILE:${TARGET}> --gtest_filter=-Payloads/ClippedText.*)
foreach(payload sample empty long)
  corvane_vault_variant(clipped_${payload} none "Payloads/ClippedText.*/${payload}")
  set_tests_properties(${TEST}_clipped_${payload} PROPERTIES TIMEOUT 900)
endforeach()
