# corvane_add_test_areas(kind folder): every sub-folder becomes the test executable
# "{kind}_{folder}" built from its *.cpp files and registered with CTest under label {kind}.
# Each test gets its own per-user folder, time zone, locale and an offscreen display.
function(corvane_add_test_areas kind root)
  file(GLOB areas LIST_DIRECTORIES true CONFIGURE_DEPENDS "${root}/*")
  foreach(area_dir IN LISTS areas)
    if(NOT IS_DIRECTORY "${area_dir}")
      continue()
    endif()
    get_filename_component(area "${area_dir}" NAME)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${area_dir}/*.cpp")
    if(NOT sources)
      continue()
    endif()
    set(TARGET "${kind}_${area}")
    set(TEST "${kind}_${area}")
    add_executable(${TARGET} ${sources})
    if(kind STREQUAL "ui")
      target_link_libraries(${TARGET} PRIVATE corvane_testsupport_ui)
      set_target_properties(${TARGET} PROPERTIES AUTOMOC ON)
    else()
      target_link_libraries(${TARGET} PRIVATE corvane_testsupport GTest::gtest_main)
    endif()
    set(home "${CMAKE_BINARY_DIR}/test-home/${TEST}")
    set(TEST_COMMAND $<TARGET_FILE:${TARGET}>)
    set(TEST_ENVIRONMENT
      "TZ=UTC" "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "QT_QPA_PLATFORM=offscreen"
      "HOME=${home}" "XDG_DATA_HOME=${home}/xdg-data" "XDG_CONFIG_HOME=${home}/xdg-config"
      "XDG_CACHE_HOME=${home}/xdg-cache"
      "CORVANE_JSON_SCHEMA_SUITE=${CMAKE_SOURCE_DIR}/../shared/json-schema-test-suite")
    if(EXISTS "${area_dir}/area.cmake")
      include("${area_dir}/area.cmake")
    endif()
    add_test(NAME ${TEST} COMMAND ${TEST_COMMAND})
    set_tests_properties(${TEST} PROPERTIES LABELS "${kind}" ENVIRONMENT "${TEST_ENVIRONMENT}" TIMEOUT 900)
  endforeach()
endfunction()

# corvane_vault_variant(name wrapper-options gtest-filter [extra environment...]), called from
# an area.cmake: registers "{test}_{name}", the area's executable limited to the filter, run by
# tests/support/with-secret-service with the given options ("none": without the wrapper), in a
# home folder of its own so the variants can run in parallel.
function(corvane_vault_variant name options filter)
  set(wrapper "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service")
  set(variant_home "${CMAKE_BINARY_DIR}/test-home/${TEST}_${name}")
  set(environment ${TEST_ENVIRONMENT})
  list(FILTER environment EXCLUDE REGEX "^(HOME|XDG_DATA_HOME|XDG_CONFIG_HOME|XDG_CACHE_HOME)=")
  list(APPEND environment "HOME=${variant_home}" "XDG_DATA_HOME=${variant_home}/xdg-data"
       "XDG_CONFIG_HOME=${variant_home}/xdg-config" "XDG_CACHE_HOME=${variant_home}/xdg-cache" ${ARGN})
  if(options STREQUAL "none")
    add_test(NAME ${TEST}_${name} COMMAND $<TARGET_FILE:${TARGET}> --gtest_filter=${filter})
  else()
    add_test(NAME ${TEST}_${name} COMMAND ${wrapper} ${options} -- $<TARGET_FILE:${TARGET}> --gtest_filter=${filter})
  endif()
  set_tests_properties(${TEST}_${name} PROPERTIES LABELS "${kind}" ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()
