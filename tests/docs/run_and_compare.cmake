# SPDX-License-Identifier: MIT
# Runs PROGRAM [ARGS...] and checks what it did:
#   EXPECTED_OUTPUT  file whose content standard output must equal, byte for byte
#   EXPECTED_STATUS  its exit status (default 0)
#   STDERR_REGEX     a pattern standard error must match (default: empty stderr)
# ARGS is a list separated by "|" (CTest hands -D values over as they are).
if(NOT PROGRAM)
  message(FATAL_ERROR "run_and_compare.cmake needs -DPROGRAM=...")
endif()
if(NOT DEFINED EXPECTED_STATUS)
  set(EXPECTED_STATUS 0)
endif()
string(REPLACE "|" ";" args "${ARGS}")

execute_process(COMMAND "${PROGRAM}" ${args}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)

set(failures "")
if(NOT "${status}" STREQUAL "${EXPECTED_STATUS}")
  string(APPEND failures "exit status ${status}, expected ${EXPECTED_STATUS}\n")
endif()
if(DEFINED STDERR_REGEX)
  if(NOT errors MATCHES "${STDERR_REGEX}")
    string(APPEND failures "standard error does not match '${STDERR_REGEX}':\n${errors}\n")
  endif()
elseif(NOT errors STREQUAL "")
  string(APPEND failures "unexpected standard error:\n${errors}\n")
endif()
if(EXPECTED_OUTPUT)
  file(READ "${EXPECTED_OUTPUT}" expected)
  if(NOT output STREQUAL expected)
    string(APPEND failures "standard output differs from ${EXPECTED_OUTPUT}\n"
                           "--- expected\n${expected}--- actual\n${output}---\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${PROGRAM} ${args}:\n${failures}")
endif()
