// SPDX-License-Identifier: MIT
// The ends of a long element path (PathTracker::path_ends): what a hunk
// header keeps of it, found without the whole path.
#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/path_tracker.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The start tag of `name` with the attribute id="NAME-key", as a record.
std::string start_record(const std::string& name) {
    return std::string(1, static_cast<char>(EventKind::start)) + name + '\0' + "id" + '\0' + name +
           "-key" + '\0';
}

// A long path's ends: the first and the last steps, more than `edge` bytes
// of each, as the whole path has them; a short path whole.
TEST(PathEnds, KeepBothEndsOfTheWholePath) {
    EventPool pool;
    std::vector<EventId> starts;  // 600 levels of names 1 to 3 bytes long, one keyed
    for (int i = 0; i < 600; ++i) {
        std::string record = start_record("n" + std::to_string(i % 7 * 13));
        starts.push_back(pool.intern(record.data(), record.size(), kSideOld));
    }
    std::vector<PathKey> keys{{"n26", "id"}};
    for (std::size_t edge : {std::size_t{1}, std::size_t{10}, std::size_t{160}}) {
        PathTracker open(keys);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EventBytes start = pool.bytes(starts[i]);
            const EventBytes* const nexts[] = {nullptr, &start};
            for (const EventBytes* next : nexts) {
                std::string full = open.path(next);
                std::string got = open.path_ends(next, edge);
                if (got == full) continue;
                ASSERT_GT(got.size(), 2 * edge) << i << " " << edge;
                EXPECT_EQ(got.substr(0, edge + 1), full.substr(0, edge + 1)) << i << " " << edge;
                EXPECT_EQ(got.substr(got.size() - edge - 1), full.substr(full.size() - edge - 1))
                    << i << " " << edge;
                EXPECT_LT(got.size(), 2 * edge + 40) << "no more than a step past each end";
            }
            open.take(start);
        }
    }
}

}  // namespace
