# Where GCC's binary128 type and quad library exist, the portable quad type is also compared
# with them bit for bit; the program itself never needs them.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LIBRARIES quadmath)
check_cxx_source_compiles("#include <quadmath.h>
int main() { __float128 x = 2; return sqrtq(x) > 1 ? 0 : 1; }" CORVANE_HAVE_QUADMATH)
unset(CMAKE_REQUIRED_LIBRARIES)
if(CORVANE_HAVE_QUADMATH)
  target_compile_definitions(${TARGET} PRIVATE CORVANE_COMPARE_WITH_QUADMATH)
  target_link_libraries(${TARGET} PRIVATE quadmath)
endif()
