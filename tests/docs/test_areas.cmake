# SPDX-License-Identifier: MIT
# Every CTest name of the build starts with a test area that README.md lists
# ("The areas: `core.`, ..."), and no name carries a parameter's printed
# value ("# GetParam() = ..."), so that `ctest -R '^<area>\.'` selects an
# area and names stay the same from build to build.
#   -DCTEST=<ctest> -DBUILD_DIR=<build tree> -DREADME=<README.md>
cmake_minimum_required(VERSION 3.25)
file(READ "${README}" readme)
if(NOT readme MATCHES "The areas: ([^\n]*(\n[^\n]+)*)")
  message(FATAL_ERROR "${README}: no paragraph starting \"The areas: \"")
endif()
string(REGEX MATCHALL "`[a-z_]+\\.`" listed "${CMAKE_MATCH_1}")
string(REPLACE "`" "" listed "${listed}")

execute_process(COMMAND "${CTEST}" --test-dir "${BUILD_DIR}" -N
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BUILD_DIR}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" entries "${listing}")
if(entries STREQUAL "")
  message(FATAL_ERROR "ctest -N listed no tests in ${BUILD_DIR}")
endif()

set(failures "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${entry}")
  if(name MATCHES "[ #]")
    string(APPEND failures "  ${name}: a blank or '#' in the name\n")
  elseif(NOT name MATCHES "^([a-z_]+\\.)")
    string(APPEND failures "  ${name}: no area prefix\n")
  elseif(NOT CMAKE_MATCH_1 IN_LIST listed)
    string(APPEND failures "  ${name}: area ${CMAKE_MATCH_1} is not among README's (${listed})\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "test names that break the naming rule:\n${failures}")
endif()
list(LENGTH entries count)
message(STATUS "${count} test names, each in a listed area")
