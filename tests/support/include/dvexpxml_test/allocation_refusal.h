// SPDX-License-Identifier: MIT
// Out-of-memory death tests under AddressSanitizer.
//
// Those tests cap the child's address space so that a large block is refused.
// The sanitizer reserves terabytes of shadow memory at start-up, so no such
// cap can work under it; there the child asks the sanitizer's own allocator
// to refuse every block above a size and to answer with null, as malloc does
// when memory runs out. Its options are read when a process starts, so the
// death test re-executes the test program ("threadsafe" style) with them.
// Without the sanitizer, the child caps its own address space instead.
#ifndef DVEXPXML_TEST_ALLOCATION_REFUSAL_H
#define DVEXPXML_TEST_ALLOCATION_REFUSAL_H

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define DVEXPXML_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DVEXPXML_TEST_ASAN 1
#endif
#endif

namespace dvexpxml_test {

#ifdef DVEXPXML_TEST_ASAN
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// What a refused allocation may leave on standard error: nothing, or under
// the sanitizer its one warning about the refusal (the library adds nothing).
constexpr const char* kNothingPrinted =
    kAddressSanitizer
        ? "^(==[0-9]+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n)?$"
        : "^$";

// Under the sanitizer: makes the children of the following death tests refuse
// every block above `limit_mb` MiB. Elsewhere it does nothing.
inline void refuse_large_blocks_in_death_tests(unsigned limit_mb) {
    if (!kAddressSanitizer) return;
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string options = inherited ? inherited : "";
    options += ":allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(limit_mb);
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// Address space the calling process uses now, from /proc/self/statm; 0 when unknown.
inline rlim_t address_space_in_use() {
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Without the sanitizer, in a death test's child: caps the address space `headroom_mb` MiB
// above what the process uses now, so that a larger block really is refused. False when
// the cap could not be set.
inline bool cap_address_space_above_use(unsigned headroom_mb) {
    const rlim_t in_use = address_space_in_use();
    if (in_use == 0) return false;
    const rlim_t cap = in_use + (static_cast<rlim_t>(headroom_mb) << 20);
    const rlimit limit{cap, cap};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace dvexpxml_test

#endif  // DVEXPXML_TEST_ALLOCATION_REFUSAL_H
