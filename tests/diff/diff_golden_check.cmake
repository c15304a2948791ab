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
# It runs twice: each document read on one thread, and in two stages
# (DVEXPXML_READER_STAGES), whatever the machine's CPUs would choose.
include("${CMAKE_CURRENT_LIST_DIR}/../support/compare_run.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../support/golden_case.cmake")

require_variables(diff_golden_check TOOL CASE WORK)
read_golden_case("${CASE}" "${WORK}")
set(operands a.xml b.xml)
if(EXISTS "${CASE}/operands")
  file(STRINGS "${CASE}/operands" operands ENCODING UTF-8)
  list(TRANSFORM operands REPLACE "\\\\n" "\n")
endif()

foreach(stages 1 2)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DVEXPXML_READER_STAGES=${stages} "${TOOL}" ${args} ${operands}
    WORKING_DIRECTORY "${CASE}"
    INPUT_FILE "${CASE}/a.xml"
    OUTPUT_FILE "${actual}.out"
    ERROR_FILE "${actual}.err"
    RESULT_VARIABLE status)
  compare_run("${name} (${stages} stages)" "${status}" "${expected_status}" "${actual}"
    "${CASE}/expected.out" "${expected_err}")
endforeach()
