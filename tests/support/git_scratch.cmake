# SPDX-License-Identifier: MIT
# For the -P scripts that run a real git in a scratch repository.
#
# start_git_scratch()
#   a fresh repository directory ${WORK}/repo that no user or system
#   configuration reaches (HOME and the global configuration are in ${WORK}).
# git(ARGS...)
#   runs ${GIT} ARGS... in it and fails the test unless git succeeds; sets
#   git_output and git_errors in the caller to what it printed on standard
#   output and standard error.
function(start_git_scratch)
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/repo")
  set(ENV{HOME} "${WORK}")
  set(ENV{GIT_CONFIG_NOSYSTEM} 1)
  set(ENV{GIT_CONFIG_GLOBAL} "${WORK}/gitconfig")
  file(WRITE "${WORK}/gitconfig" "")
endfunction()

function(git)
  execute_process(COMMAND "${GIT}" ${ARGN} WORKING_DIRECTORY "${WORK}/repo"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ${ARGN}: status ${status}\n${output}${errors}")
  endif()
  set(git_output "${output}" PARENT_SCOPE)
  set(git_errors "${errors}" PARENT_SCOPE)
endfunction()
