# SPDX-License-Identifier: MIT
# patch applies xmlevdiff's unified diff to xmlevents' output: the hunk
# headers count event lines exactly as diff -u counts text lines, from the
# documents' first events even where the diff dropped a long equal head.
# Applied with no fuzz and at no offset to FILE1's events at several context
# sizes, the diff must give FILE2's events.
#
#   cmake -DPATCH=<patch> -DXMLEVDIFF=<xmlevdiff>
#         -DXMLEVENTS=<xmlevents> -DPAIRS=<dirs with a.xml, b.xml> -DWORK=<scratch dir>
#         -P patch_round_trip_check.cmake
foreach(var PATCH XMLEVDIFF XMLEVENTS PAIRS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "patch_round_trip_check: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${work}" RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(run_status "${status}" PARENT_SCOPE)
  set(run_output "${output}" PARENT_SCOPE)
  set(run_errors "${errors}" PARENT_SCOPE)
endfunction()

foreach(pair IN LISTS PAIRS)
  get_filename_component(name "${pair}" NAME)
  set(work "${WORK}/${name}")
  file(MAKE_DIRECTORY "${work}")
  foreach(side a b)
    run("${XMLEVENTS}" -w "${pair}/${side}.xml")
    if(NOT run_status EQUAL 0)
      message(FATAL_ERROR "${name}: xmlevents ${side}.xml: status ${run_status}\n${run_errors}")
    endif()
    file(WRITE "${work}/${side}.events" "${run_output}")
  endforeach()
  file(READ "${work}/b.events" expected)

  foreach(context 0 1 3 5)
    run("${XMLEVDIFF}" -w -U ${context} "${pair}/a.xml" "${pair}/b.xml")
    if(NOT run_status EQUAL 1)
      message(FATAL_ERROR "${name}: xmlevdiff -U ${context}: status ${run_status}\n${run_errors}")
    endif()
    file(WRITE "${work}/U${context}.diff" "${run_output}")
    run("${PATCH}" --fuzz=0 -o "U${context}.events" a.events "U${context}.diff")
    # patch also applies a hunk found some lines away ("offset"): the counts
    # must be right, not only the lines.
    if(NOT run_status EQUAL 0 OR run_output MATCHES "offset|fuzz")
      message(FATAL_ERROR "${name}: patch -U ${context}: status ${run_status}\n${run_output}${run_errors}")
    endif()
    file(READ "${work}/U${context}.events" patched)
    if(NOT patched STREQUAL expected)
      message(FATAL_ERROR "${name}: the diff with -U ${context} patched FILE1's events into:\n${patched}")
    endif()
  endforeach()
endforeach()
