# SPDX-License-Identifier: MIT
# Runs xmlevents on one golden document and compares its output byte for byte.
#
#   cmake -DTOOL=<xmlevents> -DDOC=<dir/name.xml> -DMODE=default|ws -DCHUNK=<N>
#         -DWORK=<scratch dir> -P golden_check.cmake
#
# The document is fed on standard input, so error lines name the file "-".
# Expected files beside the document:
#   name.events     events in the default mode
#   name.ws.events  events with --keep-whitespace (absent: the same as name.events)
#   name.err        standard error of a malformed document; its presence means
#                   exit status 1, its absence exit status 0 and a silent stderr
include("${CMAKE_CURRENT_LIST_DIR}/../support/compare_run.cmake")

foreach(var TOOL DOC MODE CHUNK WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "golden_check: ${var} is not set")
  endif()
endforeach()

string(REGEX REPLACE "\\.xml$" "" stem "${DOC}")
get_filename_component(name "${stem}" NAME)

set(expected_out "${stem}.events")
set(options --chunk-size ${CHUNK})
if(MODE STREQUAL "ws")
  list(APPEND options --keep-whitespace)
  if(EXISTS "${stem}.ws.events")
    set(expected_out "${stem}.ws.events")
  endif()
endif()

set(expected_err "${stem}.err")
set(expected_status 0)
if(EXISTS "${expected_err}")
  set(expected_status 1)
else()
  set(expected_err "${WORK}/${name}.empty")
  file(WRITE "${expected_err}" "")
endif()

set(actual "${WORK}/${name}.${MODE}.${CHUNK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${TOOL}" ${options}
  INPUT_FILE "${DOC}"
  OUTPUT_FILE "${actual}.out"
  ERROR_FILE "${actual}.err"
  RESULT_VARIABLE status)

compare_run("${name} (${MODE}, chunk ${CHUNK})" "${status}" "${expected_status}" "${actual}" "${expected_out}" "${expected_err}")
