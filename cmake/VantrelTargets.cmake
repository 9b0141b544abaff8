# Shared target settings: warnings, sanitizers, and the helpers that declare the
# libraries of src/ and the test programs of tests/. The fuzz project includes
# this file too, so that it builds the same libraries from the same lists.

function(vantrel_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 at -O3 reports false -Wrestrict overlaps inside std::string's own
  # copies (GCC bug 105651); the check is kept for other compilers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VANTREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(VANTREL_SANITIZE)
  add_compile_options(-fsanitize=${VANTREL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VANTREL_SANITIZE})
endif()

# vantrel_quick_build(TARGET): TARGET's own files, which do little of the work
# (test code, the command line's wiring), at -O1 in a Release build and at -O0
# under the sanitizers.
function(vantrel_quick_build target)
  if(VANTREL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  elseif(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# vantrel_library(NAME FILES file... [PUBLIC lib...] [PRIVATE lib...]): the static
# library vantrel_NAME from the listed files of the folder NAME. Its headers are
# included as "NAME/file.h". PUBLIC names what the folder's headers include,
# PRIVATE what only its .cpp files include.
function(vantrel_library name)
  cmake_parse_arguments(L "" "" "FILES;PUBLIC;PRIVATE" ${ARGN})
  list(TRANSFORM L_FILES PREPEND ${name}/)
  add_library(vantrel_${name} STATIC ${L_FILES})
  target_include_directories(vantrel_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(vantrel_${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  vantrel_set_warnings(vantrel_${name})
endfunction()

# vantrel_test_program(NAME FILES file... LIBRARIES lib... [LONG filter]
#                      [LEAVE_OUT filter] [PROPERTIES prop value...]
#                      [COMPUTING]): the test
# program vantrel_NAME_tests from the listed files of tests/NAME, its tests
# registered with ctest one by one. The tests that match the GoogleTest filter
# LONG take seconds each; ctest starts them first so that they do not come last
# and run on alone. The tests that match LEAVE_OUT do not apply to this build
# and are not registered.
function(vantrel_test_program name)
  cmake_parse_arguments(T "COMPUTING" "LONG;LEAVE_OUT" "FILES;LIBRARIES;PROPERTIES" ${ARGN})
  list(TRANSFORM T_FILES PREPEND ${name}/)
  set(_target vantrel_${name}_tests)
  add_executable(${_target} ${T_FILES})
  target_link_libraries(${_target} PRIVATE ${T_LIBRARIES})
  # The tests' own code is compiled for a quick build rather than the quickest
  # run; the code under test keeps its build's optimisation. In the Release
  # build, -O3 on the test files took a third of the whole build's compiler
  # time; under the sanitizers, clang at -O1 takes three to four times as long
  # on a test file as at -O0. The programs marked COMPUTING keep -O1 there: they
  # do work of their own (drawing every circle, sweeping the tool, the monkey
  # test's model of the window) that -O0 would slow several times over, and
  # their copies of the core's inline functions would be the ones linked.
  if(T_COMPUTING AND VANTREL_SANITIZE)
    # the build type's -O1
  else()
    vantrel_quick_build(${_target})
  endif()
  vantrel_set_warnings(${_target})
  set(_leave_out "")
  if(T_LEAVE_OUT)
    set(_leave_out ":${T_LEAVE_OUT}")
  endif()
  if(T_LONG)
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 120 TEST_FILTER "${T_LONG}-${T_LEAVE_OUT}"
                         PROPERTIES COST 1000 ${T_PROPERTIES})
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 120 TEST_FILTER "-${T_LONG}${_leave_out}"
                         PROPERTIES ${T_PROPERTIES})
  elseif(T_LEAVE_OUT)
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 120 TEST_FILTER "-${T_LEAVE_OUT}"
                         PROPERTIES ${T_PROPERTIES})
  else()
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 120 PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()
