// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/usable_cpus.h>
#include <sched.h>

// Counts the CPUs in the calling thread's affinity mask, answering 1 when that fails.
std::size_t usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<std::size_t>(count) : 1;
}
