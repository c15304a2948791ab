// SPDX-License-Identifier: MIT
// ByteRunLog: where a place in the decoded UTF-8 lies in the owner's bytes,
// and forgetting what no event will ask about again, so that the log of a
// long document stays small.
#include "byte_run_log.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using dvexpxml::detail::ByteRunLog;

// "<a>" (one byte each), two two-byte characters of three UTF-8 bytes each,
// an escape of three bytes that writes nothing, then "</a>".
ByteRunLog mixed_log() {
    ByteRunLog log;
    for (int i = 0; i < 3; ++i) log.note(1, 1);
    log.note(2, 3);
    log.note(2, 3);
    log.note(3, 0);
    for (int i = 0; i < 4; ++i) log.note(1, 1);
    return log;
}

TEST(ByteRunLog, MapsEveryCharacterStartToTheOwnersOffset) {
    const ByteRunLog log = mixed_log();
    ASSERT_EQ(log.runs().size(), 4u);
    const std::uint64_t expected[][2] = {{0, 0},  {2, 2},   {3, 3},  {6, 5},
                                         {9, 10}, {10, 11}, {13, 14}};
    for (const auto& pair : expected) EXPECT_EQ(log.input_offset(pair[0]), pair[1]) << pair[0];
    // Inside a character's UTF-8: that character.
    EXPECT_EQ(log.input_offset(4), 3u);
    EXPECT_EQ(log.input_offset(8), 5u);
}

TEST(ByteRunLog, ForgettingKeepsTheAnswersFromThereOn) {
    ByteRunLog log = mixed_log();
    log.forget_before(6);
    EXPECT_EQ(log.input_offset(6), 5u);
    EXPECT_EQ(log.input_offset(9), 10u);
    EXPECT_EQ(log.input_offset(13), 14u);
    log.forget_before(10);
    EXPECT_EQ(log.runs().size(), 1u);
    EXPECT_EQ(log.input_offset(10), 11u);
    EXPECT_EQ(log.input_offset(13), 14u);
}

// A long text that alternates between scripts makes many runs; forgetting
// at every event keeps only those since the last one.
TEST(ByteRunLog, StaysSmallWhenForgottenAsEventsPass) {
    ByteRunLog log;
    std::uint64_t written = 0;
    std::uint64_t taken = 0;
    for (int event = 0; event < 10000; ++event) {
        for (int i = 0; i < 5; ++i) {
            log.note(1, 1);
            log.note(2, 3);
            written += 4;
            taken += 3;
        }
        EXPECT_EQ(log.input_offset(written), taken);
        log.forget_before(written);
        EXPECT_LE(log.runs().size(), 10u);
    }
}

}  // namespace
