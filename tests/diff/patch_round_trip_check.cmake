# SPDX-License-Identifier: MIT
# patch applies xmlevdiff's unified diff to xmlevents' output: the hunk
# headers count event lines exactly as diff -u counts text lines. Applied
# with no fuzz to FILE1's events at several context sizes, the diff must
# give FILE2's events.
#
#   cmake -DPATCH=<patch> -DXMLEVDIFF=<xmlevdiff>
#         -DXMLEVENTS=<xmlevents> -DPAIR=<dir with a.xml, b.xml> -DWORK=<scratch dir>
#         -P patch_round_trip_check.cmake
foreach(var PATCH XMLEVDIFF XMLEVENTS PAIR WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "patch_round_trip_check: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(run_status "${status}" PARENT_SCOPE)
  set(run_output "${output}" PARENT_SCOPE)
  set(run_errors "${errors}" PARENT_SCOPE)
endfunction()

foreach(side a b)
  run("${XMLEVENTS}" -w "${PAIR}/${side}.xml")
  if(NOT run_status EQUAL 0)
    message(FATAL_ERROR "xmlevents ${side}.xml: status ${run_status}\n${run_errors}")
  endif()
  file(WRITE "${WORK}/${side}.events" "${run_output}")
endforeach()
file(READ "${WORK}/b.events" expected)

foreach(context 0 1 3 5)
  run("${XMLEVDIFF}" -w -U ${context} "${PAIR}/a.xml" "${PAIR}/b.xml")
  if(NOT run_status EQUAL 1)
    message(FATAL_ERROR "xmlevdiff -U ${context}: status ${run_status}\n${run_errors}")
  endif()
  file(WRITE "${WORK}/U${context}.diff" "${run_output}")
  run("${PATCH}" --fuzz=0 --silent -o "U${context}.events" a.events "U${context}.diff")
  if(NOT run_status EQUAL 0)
    message(FATAL_ERROR "patch -U ${context}: status ${run_status}\n${run_output}${run_errors}")
  endif()
  file(READ "${WORK}/U${context}.events" patched)
  if(NOT patched STREQUAL expected)
    message(FATAL_ERROR "the diff with -U ${context} patched FILE1's events into:\n${patched}")
  endif()
endforeach()
