# SPDX-License-Identifier: MIT
# For the golden -P scripts that run a tool on a case directory.
#
# require_variables(<script> <variable>...)
#   fails unless every variable was set (with -D).
# read_golden_case(<case directory> <scratch dir>)
#   sets in the caller: name (the case directory's name), args (its file
#   "args", options one per line; absent: none), expected_status (its file
#   "status"), actual (where under the scratch dir the run's output goes) and
#   expected_err (its file "expected.err"; absent: an empty file).
function(require_variables script)
  foreach(var ${ARGN})
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${script}: ${var} is not set")
    endif()
  endforeach()
endfunction()

function(read_golden_case case work)
  get_filename_component(name "${case}" NAME)
  set(args "")
  if(EXISTS "${case}/args")
    file(STRINGS "${case}/args" args)
  endif()
  file(STRINGS "${case}/status" expected_status)
  file(MAKE_DIRECTORY "${work}")
  set(expected_err "${case}/expected.err")
  if(NOT EXISTS "${expected_err}")
    set(expected_err "${work}/${name}.empty")
    file(WRITE "${expected_err}" "")
  endif()
  set(name "${name}" PARENT_SCOPE)
  set(args "${args}" PARENT_SCOPE)
  set(expected_status "${expected_status}" PARENT_SCOPE)
  set(actual "${work}/${name}" PARENT_SCOPE)
  set(expected_err "${expected_err}" PARENT_SCOPE)
endfunction()
