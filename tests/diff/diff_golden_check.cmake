# SPDX-License-Identifier: MIT
# Runs xmlevdiff on one golden pair and compares what it printed.
#
#   cmake -DTOOL=<xmlevdiff> -DCASE=<case directory> -DWORK=<scratch dir> -P diff_golden_check.cmake
#
# The case directory holds a.xml and b.xml, run in that directory as
#   xmlevdiff [ARGS...] OPERANDS...
# with standard input from a.xml, and:
#   args          options, one per line (absent: none)
#   operands      operands, one per line, \n standing for a line feed inside
#                 one (absent: a.xml and b.xml)
#   status        the exit status expected
#   expected.out  standard output expected
#   expected.err  standard error expected (absent: nothing)
include("${CMAKE_CURRENT_LIST_DIR}/../support/compare_run.cmake")

foreach(var TOOL CASE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "diff_golden_check: ${var} is not set")
  endif()
endforeach()

get_filename_component(name "${CASE}" NAME)
set(args "")
if(EXISTS "${CASE}/args")
  file(STRINGS "${CASE}/args" args)
endif()
set(operands a.xml b.xml)
if(EXISTS "${CASE}/operands")
  file(STRINGS "${CASE}/operands" operands ENCODING UTF-8)
  list(TRANSFORM operands REPLACE "\\\\n" "\n")
endif()
file(STRINGS "${CASE}/status" expected_status)

file(MAKE_DIRECTORY "${WORK}")
set(actual "${WORK}/${name}")
set(expected_err "${CASE}/expected.err")
if(NOT EXISTS "${expected_err}")
  set(expected_err "${WORK}/${name}.empty")
  file(WRITE "${expected_err}" "")
endif()

execute_process(
  COMMAND "${TOOL}" ${args} ${operands}
  WORKING_DIRECTORY "${CASE}"
  INPUT_FILE "${CASE}/a.xml"
  OUTPUT_FILE "${actual}.out"
  ERROR_FILE "${actual}.err"
  RESULT_VARIABLE status)

compare_run("${name}" "${status}" "${expected_status}" "${actual}" "${CASE}/expected.out" "${expected_err}")
