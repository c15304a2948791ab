// SPDX-License-Identifier: MIT
// Runs independent steps of a merge at once: every step but the first on a
// thread of its own, the first on the caller's. Without threads to be had
// they run one after the other. Running out of memory on a thread is
// rethrown on the caller's, after every step has ended.
#ifndef XMLEVMERGE_SIDE_BY_SIDE_H
#define XMLEVMERGE_SIDE_BY_SIDE_H

#include <functional>
#include <vector>

// Runs every step of `steps` and returns when all have ended.
void run_side_by_side(const std::vector<std::function<void()>>& steps);

#endif  // XMLEVMERGE_SIDE_BY_SIDE_H
