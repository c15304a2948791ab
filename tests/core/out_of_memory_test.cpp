// SPDX-License-Identifier: MIT
// Running out of memory while a block grows, and a construct too long for an
// int length, end the process with status 1 and print nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "dvexpxml_test/allocation_refusal.h"
#include "parser_probe.h"

namespace {

using dvexpxml_test::cap_address_space_above_use;
using dvexpxml_test::kAddressSanitizer;
using dvexpxml_test::kNothingPrinted;
using dvexpxml_test::refuse_large_blocks_in_death_tests;

const int kHugeLength = 1 << 30;  // far above what the lowered limit allows

// Runs in the death-test child: caps its address space a little above what
// it uses, so that a large growth really is refused, then grows. (Under the
// address sanitizer the sanitizer's allocator refuses it instead.)
void grow_under_a_tight_limit(const std::function<void(Probe&)>& grow) {
    Probe p;
    if (kAddressSanitizer) {
        grow(p);
        std::_Exit(4);
    }
    if (!cap_address_space_above_use(64)) std::_Exit(3);
    grow(p);
    std::_Exit(4);  // the growth went through: not what the test expects
}

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override { refuse_large_blocks_in_death_tests(64); }
};

TEST_F(OutOfMemory, EveryGrowthPathExitsWithStatusOneAndNoMessage) {
    static const char kText[] = "<?xml";
    struct Case {
        const char* name;
        std::function<void(Probe&)> grow;
    };
    const Case cases[] = {
        {"buf_init", [](Probe& p) { p.buf_init(kText, kHugeLength); }},
        {"buf_append", [](Probe& p) { p.buf_append(kText, kHugeLength); }},
        {"tcsnstr", [](Probe& p) { p.tcsnstr(kText, "x", kHugeLength); }},
        {"is_doctype_begin", [](Probe& p) { p.is_doctype_begin(kText, kHugeLength); }},
        {"is_xmldecl_begin", [](Probe& p) { p.is_xmldecl_begin(kText, kHugeLength); }},
        {"buf_ensure_room",
         [](Probe& p) {
             p.m_attribs = static_cast<const char**>(Probe::buf_ensure_room(
                 p.m_attribs, p.m_attrib_size, sizeof(const char*), kHugeLength));
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(grow_under_a_tight_limit(c.grow), ::testing::ExitedWithCode(1), kNothingPrinted)
            << c.name;
    }
}

// An append that lacks room asks for twice the block; when only that larger
// block is refused, the exact room is taken instead and nothing ends.
// Runs in the death-test child; exits 0 when the text grew to the exact room.
void append_when_only_the_exact_room_is_left() {
    Probe p;
    const std::string text(48u << 20, 't');  // 96 MiB doubled: above either cap
    p.set_text(text);
    if (!kAddressSanitizer && !cap_address_space_above_use(16)) std::_Exit(3);
    p.buf_append("ab", 2);
    const bool exact = p.m_buf_size == text.size() + 3 &&
                       p.m_buf_len == static_cast<int>(text.size()) + 2 &&
                       p.m_buf[p.m_buf_len - 1] == 'b';
    std::_Exit(exact ? 0 : 4);
}

TEST_F(OutOfMemory, ARefusedDoublingFallsBackToTheExactRoom) {
    EXPECT_EXIT(append_when_only_the_exact_room_is_left(), ::testing::ExitedWithCode(0),
                kNothingPrinted);
}

// These need no limit: the growth is refused before anything is allocated.
TEST(TooLongForAnInt, GrowthPastIntMaxExitsWithStatusOne) {
    EXPECT_EXIT(
        {
            Probe p;
            p.m_buf_len = INT_MAX - 1;  // as if that much were pending
            p.buf_append("ab", 2);
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_EXIT(
        {
            unsigned capacity = 4;
            void* block = std::malloc(4);
            Probe::buf_ensure_room(block, capacity, 1, UINT_MAX);  // needed + 1 would wrap to 0
        },
        ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
