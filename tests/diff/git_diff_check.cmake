# SPDX-License-Identifier: MIT
# Runs a real git diff in a scratch repository, both ways the README tells:
# xmlevdiff as diff.<driver>.command, and xmlevents --fallback=text as
# diff.<driver>.textconv. The changes hold a modified file, an added one, a
# renamed and changed one (git's nine-argument form) and one left with a
# merge's conflict markers: git must show every file and end with status 0.
# `git log -p --ext-diff` and `git show --ext-diff` take the command route too,
# and so does a real merge conflict (`git diff --cached`, `git diff HEAD`).
#
#   cmake -DGIT=<git> -DXMLEVDIFF=<xmlevdiff>
#         -DXMLEVENTS=<xmlevents> -DWORK=<scratch dir>
#         -DEXPECTED=<dir with command.out, command.err, log.out, textconv.out,
#                     unmerged.out, conflict.out>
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
file(WRITE "${WORK}/repo/old-name.xml" "<list>\n  <item>a</item>\n  <item>b</item>\n  <item>c</item>\n  <item>d</item>\n</list>\n")
file(WRITE "${WORK}/repo/merged.xml" "<r>\n  <e>one</e>\n</r>\n")
git(add .gitattributes catalog.xml old-name.xml merged.xml)
git(commit -q -m first)
file(WRITE "${WORK}/repo/catalog.xml"
  "<catalog>\n  <book id=\"b1\"><title>One</title></book>\n  <book id=\"b2\"><title>Zwei</title></book>\n</catalog>\n")
git(mv old-name.xml new-name.xml)
file(WRITE "${WORK}/repo/new-name.xml" "<list>\n  <item>a</item>\n  <item>b</item>\n  <item>C</item>\n  <item>d</item>\n</list>\n")
file(WRITE "${WORK}/repo/merged.xml"
  "<r>\n<<<<<<< HEAD\n  <e>three</e>\n=======\n  <e>two</e>\n>>>>>>> other\n</r>\n")
file(WRITE "${WORK}/repo/added.xml" "<r>new</r>\n")
git(add -N added.xml)

function(check mode)
  file(READ "${EXPECTED}/${mode}.out" expected)
  if(NOT git_output STREQUAL expected)
    message(FATAL_ERROR "git through ${mode} printed:\n${git_output}\nexpected:\n${expected}")
  endif()
endfunction()

function(check_notices mode)
  file(READ "${EXPECTED}/${mode}.err" expected)
  if(NOT git_errors STREQUAL expected)
    message(FATAL_ERROR "git through ${mode} reported:\n${git_errors}\nexpected:\n${expected}")
  endif()
endfunction()

git(config diff.xmlev.command "${XMLEVDIFF}")
git(--no-pager diff -M --no-color HEAD)
check(command)
check_notices(command)

git(add -A)
git(commit -q -m second)
git(--no-pager log -p --ext-diff -M --no-color --format=%s -1)
check(log)
git(--no-pager show --ext-diff -M --no-color --format=%s)
check(log)

git(config --unset diff.xmlev.command)
git(config diff.xmlev.textconv "${XMLEVENTS} --fallback=text")
git(--no-pager diff -M --no-color HEAD~1 HEAD)
check(textconv)

# A real merge conflict: the index holds an unmerged path (git passes the
# path alone) and the work tree the conflict markers.
git(config --unset diff.xmlev.textconv)
git(config diff.xmlev.command "${XMLEVDIFF}")
git(checkout -q -b other)
file(WRITE "${WORK}/repo/merged.xml" "<r>\n  <e>two</e>\n</r>\n")
git(commit -q -a -m other)
git(checkout -q -)
file(WRITE "${WORK}/repo/merged.xml" "<r>\n  <e>three</e>\n</r>\n")
git(commit -q -a -m three)
execute_process(COMMAND "${GIT}" merge -q other WORKING_DIRECTORY "${WORK}/repo"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "git merge other: no conflict")
endif()
git(--no-pager diff --cached --no-color)
check(unmerged)
git(--no-pager diff --no-color HEAD)
check(conflict)
