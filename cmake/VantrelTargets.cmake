# Shared target settings: warnings, sanitizers and the per-folder module libraries.

function(vantrel_set_warnings target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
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

# vantrel_module(NAME [QT] DEPS lib...): a library built from every .cpp in src/NAME.
# A folder that holds only headers becomes an interface library.
function(vantrel_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(_sources)
    add_library(vantrel_${name} STATIC ${_sources})
    target_include_directories(vantrel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vantrel_${name} PUBLIC ${M_DEPS})
    vantrel_set_warnings(vantrel_${name})
  else()
    add_library(vantrel_${name} INTERFACE)
    target_include_directories(vantrel_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vantrel_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# vantrel_test_module(NAME DEPS lib... [MAIN file]): one test program for the folder
# tests/NAME, built from its *_test.cpp files and registered with ctest.
function(vantrel_test_module name)
  cmake_parse_arguments(T "" "MAIN" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_test.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_target vantrel_${name}_tests)
  add_executable(${_target} ${_sources} ${T_MAIN})
  target_link_libraries(${_target} PRIVATE ${T_DEPS} vantrel_test_support GTest::gmock)
  if(NOT T_MAIN)
    target_link_libraries(${_target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${_target} PRIVATE
    VANTREL_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${name}/testdata")
  vantrel_set_warnings(${_target})
  if(T_PROPERTIES)
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 120 PROPERTIES ${T_PROPERTIES})
  else()
    gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 120)
  endif()
endfunction()
