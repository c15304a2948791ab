// SPDX-License-Identifier: MIT
// FUZZ_CHECK: an assertion for the harnesses that holds in every build type.
//
// A failed check prints where it failed and aborts, which libFuzzer reports as
// a crash (and saves the input) and the replay tests report as a failure.
#ifndef DVEXPXML_FUZZ_CHECK_H
#define DVEXPXML_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void check_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::check_failed(#condition, __FILE__, __LINE__))

#endif  // DVEXPXML_FUZZ_CHECK_H
