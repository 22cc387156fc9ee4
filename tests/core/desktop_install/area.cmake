# Runs `cmake --install` of this build into a temporary prefix, so the installed programs
# must exist first.
if(TARGET CorvanePro)
  add_dependencies(${TARGET} CorvanePro corvane-cli corvane-market-sim)
else()
  add_dependencies(${TARGET} corvane-cli corvane-market-sim)
endif()
target_compile_definitions(${TARGET} PRIVATE CORVANE_CMAKE_COMMAND="${CMAKE_COMMAND}")
