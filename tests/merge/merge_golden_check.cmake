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
include("${CMAKE_CURRENT_LIST_DIR}/../support/golden_case.cmake")

require_variables(merge_golden_check TOOL CASE WORK)
read_golden_case("${CASE}" "${WORK}")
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
