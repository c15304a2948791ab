// SPDX-License-Identifier: MIT
// Whether git's pager shows the output: git runs an external diff with its
// standard output on the pager's pipe and GIT_PAGER_IN_USE set, and colours
// for --color=auto there as on a terminal; so does xmlevdiff.
#ifndef XMLEVDIFF_GIT_PAGER_H
#define XMLEVDIFF_GIT_PAGER_H

// Whether the value of GIT_PAGER_IN_USE (null: unset) is true as git reads
// a boolean: "true", "yes", "on" or a number other than 0.
bool git_pager_in_use(const char* value);

#endif  // XMLEVDIFF_GIT_PAGER_H
