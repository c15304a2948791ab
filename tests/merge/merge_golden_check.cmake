# SPDX-License-Identifier: MIT
# Runs xmlevmerge on one golden case and compares the result it printed.
#
#   cmake -DTOOL=<xmlevmerge> -DCASE=<case directory> -DWORK=<scratch dir> -P merge_golden_check.cmake
#
# The case directory holds ours.xml, base.xml and theirs.xml, merged in that
# directory as
#   xmlevmerge -p -q [ARGS...] --report=REPORT ours.xml base.xml theirs.xml
# and:
#   args            options, one per line (absent: none)
#   status          the exit status expected
#   expected.xml    the result expected on standard output
#   expected.err    standard error expected (absent: nothing)
#   expected.jsonl  the report expected (absent: not compared)
include("${CMAKE_CURRENT_LIST_DIR}/../support/compare_run.cmake")

foreach(var TOOL CASE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "merge_golden_check: ${var} is not set")
  endif()
endforeach()

get_filename_component(name "${CASE}" NAME)
set(args "")
if(EXISTS "${CASE}/args")
  file(STRINGS "${CASE}/args" args)
endif()
file(STRINGS "${CASE}/status" expected_status)

file(MAKE_DIRECTORY "${WORK}")
set(actual "${WORK}/${name}")
set(expected_err "${CASE}/expected.err")
if(NOT EXISTS "${expected_err}")
  set(expected_err "${WORK}/${name}.empty")
  file(WRITE "${expected_err}" "")
endif()
file(REMOVE "${actual}.jsonl")

execute_process(
  COMMAND "${TOOL}" -p -q ${args} "--report=${actual}.jsonl" ours.xml base.xml theirs.xml
  WORKING_DIRECTORY "${CASE}"
  OUTPUT_FILE "${actual}.out"
  ERROR_FILE "${actual}.err"
  RESULT_VARIABLE status)

compare_run("${name}" "${status}" "${expected_status}" "${actual}" "${CASE}/expected.xml"
  "${expected_err}")
if(EXISTS "${CASE}/expected.jsonl")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}.jsonl" "${CASE}/expected.jsonl"
    RESULT_VARIABLE differs)
  if(differs)
    file(READ "${actual}.jsonl" got)
    message(FATAL_ERROR "${name}: report differs from ${CASE}/expected.jsonl; got:\n${got}")
  endif()
endif()
