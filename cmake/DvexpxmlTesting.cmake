# SPDX-License-Identifier: MIT
# How a test program is built and registered with CTest.
#
# dvexpxml_gtest(<name> SOURCES <files...> [LIBS <targets...>]
#                [PROGRAMS <targets...>] [FILES <identifier>=<path>...] [ENGINE])
#
# One GoogleTest program, linked with the library, expat (which tests call
# directly; the library keeps its own link to it private), GoogleTest's main
# and the shared test support (tests/support), its cases registered with
# CTest one by one. Every case's name starts with the test area, the name of the directory
# under tests/ that registers it (tests/events -> "events."), so that
# `ctest -R '^events\.'` runs one area. Parameterised cases are named by their
# suite's name generator alone (no "# GetParam() = ..." tails).
#
# The paths of the built programs (PROGRAMS: targets, built before the test)
# and of other files the test reads (FILES) reach the test in one generated
# header, "test_paths.h", as constants of namespace test_paths named after the
# target or identifier:   PROGRAMS xmlevents  ->  test_paths::xmlevents
#
# ENGINE: the program's cases are engine tests (see dvexpxml_engine_tests).
#
# dvexpxml_engine_tests([TESTS <names...>] [PROGRAMS <targets...>])
#
# Tests whose outcome the XML engine behind the library can change: they feed
# documents through the parser (directly or through a tool) and check what it
# delivers. They get the label "engine", and the target engine-tests builds
# them and the PROGRAMS they run, so that a build against another expat
# (./build.sh other-expat) builds and runs these alone. The tools' own logic
# (command lines, writers, the diff and merge on the events they are given)
# reaches expat only through the library's events, which these tests hold
# to the same for every engine; it is tested in the other builds.
#
# dvexpxml_skipped_test(<name> <reason>)
#
# A test that cannot run in this build (a tool it needs is missing, the build
# is of the wrong kind) is still registered, under its own name, and reports
# itself skipped with the reason, so that a run shows what it did not check.
#
# GoogleTest's header is compiled once per build, not once per test source:
# every program registered here reuses the precompiled header of
# dvexpxml_gtest_header (it costs more to parse than most tests to compile).
# In an optimised build with debug information (RelWithDebInfo) the test
# programs carry line tables only (-g1): enough for a backtrace, and a third
# quicker to compile than full debug information; the library and the tools
# keep theirs.
include(GoogleTest)
include(DvexpxmlCString)

# The test area of the calling directory: its name under tests/.
function(dvexpxml_test_area out_var)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" area "${relative}")
  if(area STREQUAL "" OR area MATCHES "^\\.\\.")
    message(FATAL_ERROR "dvexpxml_gtest is for directories under tests/, not ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(${out_var} "${area}" PARENT_SCOPE)
endfunction()

# Writes <name>'s test_paths.h and puts it on the program's include path.
function(_dvexpxml_test_paths name)
  cmake_parse_arguments(ARG "" "" "PROGRAMS;FILES" ${ARGN})
  set(constants "")
  foreach(program IN LISTS ARG_PROGRAMS)
    if(NOT program MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "dvexpxml_gtest(${name}): PROGRAMS ${program} is not a C++ identifier")
    endif()
    string(APPEND constants "constexpr const char ${program}[] = \"$<TARGET_FILE:${program}>\";\n")
    add_dependencies(${name} ${program})
  endforeach()
  foreach(entry IN LISTS ARG_FILES)
    if(NOT entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
      message(FATAL_ERROR "dvexpxml_gtest(${name}): FILES ${entry} is not <identifier>=<path>")
    endif()
    dvexpxml_c_string(path "${CMAKE_MATCH_2}")
    string(APPEND constants "constexpr const char ${CMAKE_MATCH_1}[] = \"${path}\";\n")
  endforeach()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}_paths")
  file(GENERATE OUTPUT "${dir}/test_paths.h" CONTENT
"// The programs and files ${name} uses. Written by CMake (dvexpxml_gtest): do not edit.
#ifndef DVEXPXML_TEST_PATHS_H
#define DVEXPXML_TEST_PATHS_H

namespace test_paths {
${constants}}  // namespace test_paths

#endif  // DVEXPXML_TEST_PATHS_H
")
  target_include_directories(${name} PRIVATE "${dir}")
endfunction()

# Line tables only for a test program of an optimised build (see above).
function(_dvexpxml_test_debug_info target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# The target that holds the precompiled <gtest/gtest.h>, made on first use
# with the flags every test program has (C++17, the warnings, GoogleTest's
# definitions), so that the programs can share it.
function(_dvexpxml_gtest_header)
  if(TARGET dvexpxml_gtest_header)
    return()
  endif()
  set(source "${PROJECT_BINARY_DIR}/dvexpxml_gtest_header.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled GoogleTest header's own unit.\n")
  add_library(dvexpxml_gtest_header OBJECT EXCLUDE_FROM_ALL "${source}")
  target_link_libraries(dvexpxml_gtest_header PRIVATE GTest::gtest)
  target_precompile_headers(dvexpxml_gtest_header PRIVATE <gtest/gtest.h>)
  dvexpxml_warnings(dvexpxml_gtest_header)
  _dvexpxml_test_debug_info(dvexpxml_gtest_header)
endfunction()

function(dvexpxml_engine_tests)
  cmake_parse_arguments(ARG "" "" "TESTS;PROGRAMS" ${ARGN})
  if(ARG_TESTS)
    set_tests_properties(${ARG_TESTS} PROPERTIES LABELS engine)
  endif()
  if(NOT TARGET engine-tests)
    add_custom_target(engine-tests)
  endif()
  if(ARG_PROGRAMS)
    add_dependencies(engine-tests ${ARG_PROGRAMS})
  endif()
endfunction()

function(dvexpxml_gtest name)
  cmake_parse_arguments(ARG "ENGINE" "" "SOURCES;LIBS;PROGRAMS;FILES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE
    dvexpxml::dvexpxml EXPAT::EXPAT dvexpxml_test_support GTest::gtest GTest::gtest_main ${ARG_LIBS})
  dvexpxml_warnings(${name})
  _dvexpxml_test_debug_info(${name})
  _dvexpxml_gtest_header()
  target_precompile_headers(${name} REUSE_FROM dvexpxml_gtest_header)
  if(ARG_PROGRAMS OR ARG_FILES)
    _dvexpxml_test_paths(${name} PROGRAMS ${ARG_PROGRAMS} FILES ${ARG_FILES})
  endif()
  dvexpxml_test_area(area)
  set(labels "")
  if(ARG_ENGINE)
    set(labels PROPERTIES LABELS engine)
    dvexpxml_engine_tests(PROGRAMS ${name})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${area}."
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    ${labels})
endfunction()

function(dvexpxml_skipped_test name reason)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
endfunction()
