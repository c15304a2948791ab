// XMLString construction when memory runs out: the process ends with status 1.
#include <dvexpxml/xml_string.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>

#include "../allocation_refusal.h"

namespace {

// Caps the address space so that a 2 GiB block cannot be had.
void limit_address_space() {
    const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
    setrlimit(RLIMIT_AS, &limit);
}

TEST(XMLStringMemoryDeathTest, AllocationFailureEndsWithStatus1) {
    refuse_large_blocks_in_death_tests(64);
    EXPECT_EXIT(
        {
            if (!kAddressSanitizer) limit_address_space();
            XMLString s(INT_MAX);
            std::fputs(s.c_str(), stdout);
        },
        testing::ExitedWithCode(1), kNothingPrinted);
}

}  // namespace
