# SPDX-License-Identifier: MIT
# Runs a real git diff in a scratch repository, both ways the README tells:
# xmlevdiff as diff.<driver>.command, and xmlevents as diff.<driver>.textconv.
#
#   cmake -DGIT=<git> -DXMLEVDIFF=<xmlevdiff> -DXMLEVENTS=<xmlevents>
#         -DWORK=<scratch dir> -DEXPECTED=<dir with command.out, textconv.out>
#         -P git_diff_check.cmake
foreach(var GIT XMLEVDIFF XMLEVENTS WORK EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "git_diff_check: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/repo")
# No user or system configuration may change what git prints.
set(ENV{HOME} "${WORK}")
set(ENV{GIT_CONFIG_NOSYSTEM} 1)
set(ENV{GIT_CONFIG_GLOBAL} "${WORK}/gitconfig")
file(WRITE "${WORK}/gitconfig" "")

function(git)
  execute_process(COMMAND "${GIT}" ${ARGN} WORKING_DIRECTORY "${WORK}/repo"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ${ARGN}: status ${status}\n${output}${errors}")
  endif()
  set(git_output "${output}" PARENT_SCOPE)
endfunction()

git(init -q)
git(config user.name tester)
git(config user.email tester@example.org)
file(WRITE "${WORK}/repo/.gitattributes" "*.xml diff=xmlev\n")
file(WRITE "${WORK}/repo/catalog.xml"
  "<catalog>\n  <book id=\"b1\"><title>One</title></book>\n  <book id=\"b2\"><title>Two</title></book>\n</catalog>\n")
git(add .gitattributes catalog.xml)
git(commit -q -m first)
file(WRITE "${WORK}/repo/catalog.xml"
  "<catalog>\n  <book id=\"b1\"><title>One</title></book>\n  <book id=\"b2\"><title>Zwei</title></book>\n</catalog>\n")
file(WRITE "${WORK}/repo/added.xml" "<r>new</r>\n")
git(add -N added.xml)

function(check mode)
  file(READ "${EXPECTED}/${mode}.out" expected)
  if(NOT git_output STREQUAL expected)
    message(FATAL_ERROR "git diff through ${mode} printed:\n${git_output}\nexpected:\n${expected}")
  endif()
endfunction()

git(config diff.xmlev.command "${XMLEVDIFF}")
git(--no-pager diff --no-color)
check(command)

git(config --unset diff.xmlev.command)
git(config diff.xmlev.textconv "${XMLEVENTS}")
git(--no-pager diff --no-color)
check(textconv)
