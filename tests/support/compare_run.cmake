# SPDX-License-Identifier: MIT
# compare_run(<label> <status> <expected status> <actual prefix> <expected out> <expected err>)
#
# For the golden -P scripts: checks a program run's exit status and its
# standard output and error (written to <actual prefix>.out and .err) byte for
# byte against the expected files, and fails with every difference at once.
function(compare_run label status expected_status actual expected_out expected_err)
  set(failures "")
  if(NOT status STREQUAL expected_status)
    string(APPEND failures "exit status ${status}, expected ${expected_status}\n")
  endif()
  foreach(pair "out;${expected_out}" "err;${expected_err}")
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
    message(FATAL_ERROR "${label}:\n${failures}")
  endif()
endfunction()
