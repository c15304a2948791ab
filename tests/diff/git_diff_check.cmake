# SPDX-License-Identifier: MIT
# Runs a real git diff in a scratch repository, both ways the README tells:
# xmlevdiff as diff.<driver>.command, and xmlevents as diff.<driver>.textconv.
#
#   cmake -DGIT=<git> -DXMLEVDIFF=<xmlevdiff> -DXMLEVENTS=<xmlevents>
#         -DWORK=<scratch dir> -DEXPECTED=<dir with command.out, textconv.out>
#         -P git_diff_check.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../support/golden_case.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../support/git_scratch.cmake")

require_variables(git_diff_check GIT XMLEVDIFF XMLEVENTS WORK EXPECTED)
start_git_scratch()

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
