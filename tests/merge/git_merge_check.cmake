# SPDX-License-Identifier: MIT
# xmlevmerge as git's merge driver in a scratch repository, set up as the
# README tells: git merge, git rebase and git cherry-pick each merge one
# pom-like file cleanly where git's line merge would conflict, and two
# different values of one version are left as a conflict git reports.
#
#   cmake -DGIT=<git> -DXMLEVMERGE=<xmlevmerge> -DWORK=<scratch dir> -P git_merge_check.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../support/golden_case.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../support/git_scratch.cmake")

require_variables(git_merge_check GIT XMLEVMERGE WORK)
start_git_scratch()

# commit(FILE TEXT MESSAGE): writes FILE and commits it.
function(commit file text message)
  file(WRITE "${WORK}/repo/${file}" "${text}")
  git(add "${file}")
  git(commit -q -m "${message}")
endfunction()

function(expect_file file expected what)
  file(READ "${WORK}/repo/${file}" got)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "after ${what}, ${file} holds:\n${got}\nexpected:\n${expected}")
  endif()
endfunction()

git(init -q -b main)
git(config user.name tester)
git(config user.email tester@example.org)
git(config merge.xmlevents.name "XML merged event by event")
git(config merge.xmlevents.driver "'${XMLEVMERGE}' --key=dependency@id --marker-size=%L %A %O %B")
file(WRITE "${WORK}/repo/.gitattributes" "*.xml merge=xmlevents\n")
git(add .gitattributes)

set(base "<project>\n  <version>1.0</version>\n  <dependencies>\n    <dependency id=\"a\" version=\"1\"/>\n  </dependencies>\n</project>\n")
commit(pom.xml "${base}" base)
git(branch topic)
# main: a scope on a, and dependency c after it; topic: a's version, and b after it.
commit(pom.xml "<project>\n  <version>1.0</version>\n  <dependencies>\n    <dependency id=\"a\" version=\"1\" scope=\"test\"/>\n    <dependency id=\"c\"/>\n  </dependencies>\n</project>\n" main-change)
git(tag main-change)
git(checkout -q topic)
commit(pom.xml "<project>\n  <version>1.0</version>\n  <dependencies>\n    <dependency id=\"a\" version=\"2\"/>\n    <dependency id=\"b\"/>\n  </dependencies>\n</project>\n" topic-change)

# Ours (the branch merged into, or the one replayed onto) first.
set(merged "<project>\n  <version>1.0</version>\n  <dependencies>\n    <dependency id=\"a\" version=\"2\" scope=\"test\"/>\n    <dependency id=\"c\"/>\n    <dependency id=\"b\"/>\n  </dependencies>\n</project>\n")

git(checkout -q -b merged main-change)
git(merge -q --no-edit topic)
expect_file(pom.xml "${merged}" "git merge")

git(checkout -q -b rebased topic)
git(rebase -q main-change)
expect_file(pom.xml "${merged}" "git rebase")

git(checkout -q -b picked main-change)
git(cherry-pick topic)
expect_file(pom.xml "${merged}" "git cherry-pick")

# One version changed to two values: a conflict, reported by git.
git(checkout -q -b one main-change)
commit(pom.xml "<project>\n  <version>1.1</version>\n  <dependencies>\n    <dependency id=\"a\" version=\"1\" scope=\"test\"/>\n    <dependency id=\"c\"/>\n  </dependencies>\n</project>\n" one)
git(checkout -q -b other main-change)
commit(pom.xml "<project>\n  <version>1.2</version>\n  <dependencies>\n    <dependency id=\"a\" version=\"1\" scope=\"test\"/>\n    <dependency id=\"c\"/>\n  </dependencies>\n</project>\n" other)
execute_process(COMMAND "${GIT}" merge -q --no-edit one WORKING_DIRECTORY "${WORK}/repo"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "git merge of two versions succeeded:\n${output}${errors}")
endif()
file(READ "${WORK}/repo/pom.xml" got)
if(NOT got MATCHES "<project>\n<<<<<<< [^\n]*\n  <version>1.2</version>\n=======\n  <version>1.1</version>\n>>>>>>> [^\n]*\n  <dependencies>")
  message(FATAL_ERROR "the conflict reads:\n${got}")
endif()
execute_process(COMMAND "${GIT}" diff --name-only --diff-filter=U WORKING_DIRECTORY "${WORK}/repo"
  OUTPUT_VARIABLE unmerged)
if(NOT unmerged STREQUAL "pom.xml\n")
  message(FATAL_ERROR "git lists as unmerged: '${unmerged}'")
endif()
