// SPDX-License-Identifier: MIT
// How many CPUs this process may run on: what decides how many threads the
// tools spread their work over.
#ifndef DVEXPXML_TOOLS_USABLE_CPUS_H
#define DVEXPXML_TOOLS_USABLE_CPUS_H

#include <cstddef>

// The CPUs this process may run on (its affinity, which taskset sets); at
// least 1, also when they cannot be told.
std::size_t usable_cpus();

#endif  // DVEXPXML_TOOLS_USABLE_CPUS_H
