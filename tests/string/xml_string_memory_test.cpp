// SPDX-License-Identifier: MIT
// XMLString construction when memory runs out: the process ends with status 1.
#include <dvexpxml/xml_string.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "dvexpxml_test/allocation_refusal.h"

namespace {

using dvexpxml_test::cap_address_space_above_use;
using dvexpxml_test::kAddressSanitizer;
using dvexpxml_test::kNothingPrinted;
using dvexpxml_test::refuse_large_blocks_in_death_tests;

TEST(XMLStringMemoryDeathTest, AllocationFailureEndsWithStatus1) {
    refuse_large_blocks_in_death_tests(64);
    EXPECT_EXIT(
        {
            if (!kAddressSanitizer) cap_address_space_above_use(64);  // a 2 GiB block is refused
            XMLString s(INT_MAX);
            std::fputs(s.c_str(), stdout);
        },
        testing::ExitedWithCode(1), kNothingPrinted);
}

}  // namespace
