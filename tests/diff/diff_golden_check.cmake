# Runs xmlevdiff on one golden pair and compares what it printed.
#
#   cmake -DTOOL=<xmlevdiff> -DCASE=<case directory> -DWORK=<scratch dir> -P diff_golden_check.cmake
#
# The case directory holds a.xml and b.xml, run in that directory as
#   xmlevdiff [ARGS...] OPERANDS...
# with standard input from a.xml, and:
#   args          options, one per line (absent: none)
#   operands      operands, one per line (absent: a.xml and b.xml)
#   status        the exit status expected
#   expected.out  standard output expected
#   expected.err  standard error expected (absent: nothing)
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
  file(STRINGS "${CASE}/operands" operands)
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

set(failures "")
if(NOT status STREQUAL expected_status)
  string(APPEND failures "exit status ${status}, expected ${expected_status}\n")
endif()
foreach(pair "out;${CASE}/expected.out" "err;${expected_err}")
  list(GET pair 0 stream)
  list(GET pair 1 expected)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${actual}.${stream}" "${expected}"
    RESULT_VARIABLE differs)
  if(differs)
    file(READ "${actual}.${stream}" got)
    string(APPEND failures "std${stream} differs from ${expected}; got:\n${got}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${name}:\n${failures}")
endif()
