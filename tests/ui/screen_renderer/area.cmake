# The clipped-text walk runs the screen renderer itself (one process per window size, each on
# a screen of that size); the checks of the fit rules use its library directly.
add_dependencies(${TARGET} corvane-screens)
target_link_libraries(${TARGET} PRIVATE corvane_screens_lib)
target_compile_definitions(${TARGET} PRIVATE CORVANE_SCREENS_EXE="$<TARGET_FILE:corvane-screens>")
