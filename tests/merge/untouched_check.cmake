# SPDX-License-Identifier: MIT
# A malformed input stops the merge before anything is written: xmlevmerge
# exits 255 with FILE:LINE:COLUMN: MESSAGE and OURS keeps every byte.
#
#   cmake -DXMLEVMERGE=<xmlevmerge> -DCASE=<a case with a malformed input> -DWORK=<scratch dir>
#         -P untouched_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(name ours base theirs)
  file(COPY "${CASE}/${name}.xml" DESTINATION "${WORK}")
endforeach()
execute_process(COMMAND "${XMLEVMERGE}" ours.xml base.xml theirs.xml WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 255 OR NOT errors MATCHES "^[a-z]+\\.xml:[0-9]+:[0-9]+: [^\n]+\n$")
  message(FATAL_ERROR "status ${status}, errors '${errors}'")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/ours.xml" "${CASE}/ours.xml"
  RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "OURS was changed by a merge that failed")
endif()
