// SPDX-License-Identifier: MIT
// Element paths: each step's index among siblings of its name, whatever the
// number of distinct names, the depth, or where the walk starts; the same
// whether the walk reads the start tags' records or the ordinals a reader
// numbered them with.
#include <dvexpxml_tools/element_path.h>
#include <dvexpxml_tools/path_tracker.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A document in a shorthand: "<a" opens a (with the attribute id="a-key"),
// ">" closes the innermost element, anything else is a text. With
// `numbered_from`, each start tag is numbered among its siblings as a reader
// numbers it, counting from the elements open there.
struct Events {
    EventPool pool;
    EventStream stream;

    explicit Events(const std::vector<std::string>& events,
                    const PathTracker* numbered_from = nullptr) {
        // The numbering runs on a copy, so the caller's tracker stays where it was and can still
        // be the starting point of a walk.
        std::optional<PathTracker> numbering;
        if (numbered_from != nullptr) numbering.emplace(*numbered_from);
        for (const std::string& event : events) {
            std::string record;
            if (event[0] == '<') {
                // A record is the kind byte, the name, then the attribute's name and value, each
                // ended by a NUL. The NULs are added as chars because appending the literal "\0"
                // would add nothing.
                record = std::string(1, static_cast<char>(EventKind::start)) + event.substr(1) +
                         '\0' + "id" + '\0' + event.substr(1) + "-key" + '\0';
            } else if (event == ">") {
                // The end tag is named x whichever element it closes, so a walk gets the expected
                // paths only by closing the innermost open element.
                record = std::string(1, static_cast<char>(EventKind::end)) + "x" + '\0';
            } else {
                record =
                    std::string(1, static_cast<char>(EventKind::character_data)) + event + '\0';
            }
            // The size is passed because the record has NULs inside it and can't be read as a C
            // string.
            EventId id = pool.intern(record.data(), record.size(), kSideOld);
            stream.append(id, id, 1, static_cast<long>(stream.size()));
            if (numbering) number(*numbering, pool.bytes(id));
        }
    }

    // Must see the events in stream order: a start tag takes its number among the siblings so far,
    // an end tag returns to the parent's level. Only start tags append an ordinal, so the n-th
    // ordinal belongs to the n-th start tag, not the n-th event.
    void number(PathTracker& open, const EventBytes& bytes) {
        EventKind kind = static_cast<EventKind>(bytes.data[0]);
        if (kind == EventKind::start) stream.append_ordinal(open.take_start(bytes));
        if (kind == EventKind::end) open.take_end();
    }
};

struct PathCase {
    const char* name;
    std::vector<std::string> events;
    std::size_t index;  // the event whose path is asked for
    const char* path;
};

class ElementPathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(ElementPathCases, StepsCountSiblingsOfTheSameNameOnly) {
    const PathCase& c = GetParam();
    Events events(c.events);
    std::vector<PathKey> keys;
    ElementPath path(events.stream, events.pool, keys);
    EXPECT_EQ(path.path_at(c.index), c.path);

    PathTracker top(keys);
    Events numbered(c.events, &top);
    // Makes sure that the second walk really has ordinals to read and doesn't just repeat the
    // first.
    ASSERT_TRUE(numbered.stream.has_ordinals());
    ElementPath by_ordinals(numbered.stream, numbered.pool, keys);
    EXPECT_EQ(by_ordinals.path_at(c.index), c.path);
}

// The first sibling of a name has no index in its step. In third_a_among_others the a elements
// start at events 1, 5 and 9, b and c don't count, and the text at 10 lies in the third: /r/a[3].
// In names_past_the_first_eight_count_alike ten names come first, then a second j opens at 24
// around the text at 25. After the root has closed, the path is a lone slash.
INSTANTIATE_TEST_SUITE_P(
    Documents, ElementPathCases,
    ::testing::Values(
        PathCase{"top", {"<r", ">"}, 0, "/r"},
        PathCase{"first_of_its_name", {"<r", "<a", ">", "<b", ">", "<a", "t", ">", ">"}, 3, "/r/b"},
        PathCase{"third_a_among_others",
                 {"<r", "<a", ">", "<b", ">", "<a", ">", "<c", ">", "<a", "t", ">", ">"},
                 10,
                 "/r/a[3]"},
        PathCase{"counts_start_again_in_each_parent",
                 {"<r", "<p", "<a", ">", "<a", ">", ">", "<p", "<a", "t", ">", ">", ">"},
                 9,
                 "/r/p[2]/a"},
        PathCase{"closed_level_forgets_its_other_names",
                 {"<r", "<p", "<a", ">", "<b", ">", "<b", ">", ">", "<p", "<a", ">", "<b", "t", ">",
                  ">", ">"},
                 13,
                 "/r/p[2]/b"},
        PathCase{
            "names_past_the_first_eight_count_alike",
            {"<r", "<p", "<a", ">",  "<b", ">",  "<c", ">",  "<d", ">",  "<e", ">", "<f", ">", "<g",
             ">",  "<h", ">",  "<i", ">",  "<j", ">",  "<a", ">",  "<j", "t",  ">", ">",  ">"},
            25,
            "/r/p/j[2]"},
        PathCase{
            "names_past_the_first_eight_forgotten_with_their_level",
            {"<r", "<p", "<a", ">",  "<b", ">",  "<c", ">", "<d", ">",  "<e", ">", "<f", ">", "<g",
             ">",  "<h", ">",  "<i", ">",  "<i", ">",  ">", "<p", "<i", "t",  ">", ">",  ">"},
            25,
            "/r/p[2]/i"},
        PathCase{"end_tag_is_inside_its_element", {"<r", "<a", ">", "<a", ">", ">"}, 4, "/r/a[2]"},
        PathCase{"after_the_root", {"<r", ">", "t"}, 2, "/"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(ElementPath, ManyDistinctSiblingNamesEachCountOnce) {
    std::vector<std::string> events{"<r"};
    // Child i starts at event 1 + 2 * i, after the root and two events for each earlier child. Its
    // name is e(i % 1000), so child 2500 is the third e500, after children 500 and 1500.
    for (int i = 0; i < 3000; ++i) {
        events.push_back("<e" + std::to_string(i % 1000));
        events.push_back(">");
    }
    Events doc(events);
    std::vector<PathKey> keys;
    ElementPath path(doc.stream, doc.pool, keys);
    EXPECT_EQ(path.path_at(1), "/r/e0");
    EXPECT_EQ(path.path_at(1 + 2 * 1999), "/r/e999[2]");
    EXPECT_EQ(path.path_at(1 + 2 * 2500), "/r/e500[3]");
}

TEST(ElementPath, OrdinalsOfManyBytesReadBack) {
    std::vector<std::string> events{"<r"};
    for (int i = 0; i < 20000; ++i) {
        events.push_back("<a");
        events.push_back(">");
    }
    std::vector<PathKey> keys;
    PathTracker top(keys);
    Events doc(events, &top);
    ElementPath path(doc.stream, doc.pool, keys);
    // Child i is the (i + 1)-th a. The ordinals 128 and 16384 are 2^7 and 2^14, the first to need
    // an eighth and a fifteenth bit.
    EXPECT_EQ(path.path_at(1 + 2 * 127), "/r/a[128]");
    EXPECT_EQ(path.path_at(1 + 2 * 16383), "/r/a[16384]");
    EXPECT_EQ(path.path_at(1 + 2 * 19999), "/r/a[20000]");
}

TEST(ElementPath, DeepNestingGivesEveryLevel) {
    std::vector<std::string> events;
    // Nothing closes these elements, so the text at index 2000 lies inside all of them; each is an
    // only child, so no step has an index.
    for (int i = 0; i < 2000; ++i) events.push_back("<a");
    events.push_back("t");
    Events doc(events);
    std::vector<PathKey> keys;
    ElementPath path(doc.stream, doc.pool, keys);
    std::string expected;
    for (int i = 0; i < 2000; ++i) expected += "/a";
    EXPECT_EQ(path.path_at(2000), expected);
}

TEST(ElementPath, KeyNamesTheStepInsteadOfItsIndex) {
    Events doc({"<r", "<book", ">", "<book", "t", ">", ">"});
    std::vector<PathKey> keys{{"book", "id"}};
    ElementPath path(doc.stream, doc.pool, keys);
    // Event 4 is the text in the second book, which would be /r/book[2] without the key. Both
    // books have the id book-key, and the step shows that value all the same.
    EXPECT_EQ(path.path_at(4), "/r/book[@id=\"book-key\"]");
}

TEST(ElementPath, AWalkCanStartWhereAnotherLeftOff) {
    // The events before the stream's first, taken in by a tracker of their own.
    Events head({"<r", "<a", ">", "<a"});
    std::vector<PathKey> keys;
    PathTracker open(keys);
    for (std::size_t i = 0; i < head.stream.size(); ++i)
        open.take(head.pool.bytes(head.stream.compared()[i]));
    // The text is still in the second a, which the end tag then closes. The next a must count on
    // from the two that `open` has seen, giving a[3].
    Events rest({"t", ">", "<a", ">"});
    ElementPath path(rest.stream, rest.pool, open);
    EXPECT_EQ(path.path_at(0), "/r/a[2]");
    EXPECT_EQ(path.path_at(2), "/r/a[3]");

    // Numbered from the same open elements: the end tag closes one of them.
    Events numbered({"t", ">", "<a", "<b", ">", ">", ">", "t"}, &open);
    // `open` must still stand in the second a here, so the walk above must not have moved it. The
    // end tags at 4, 5 and 6 close b, the third a and r, each still inside what it closes, which
    // leaves event 7 outside the root.
    ElementPath by_ordinals(numbered.stream, numbered.pool, open);
    EXPECT_EQ(by_ordinals.path_at(0), "/r/a[2]");
    EXPECT_EQ(by_ordinals.path_at(2), "/r/a[3]");
    EXPECT_EQ(by_ordinals.path_at(3), "/r/a[3]/b");
    EXPECT_EQ(by_ordinals.path_at(5), "/r/a[3]");
    EXPECT_EQ(by_ordinals.path_at(6), "/r");
    EXPECT_EQ(by_ordinals.path_at(7), "/");
}

}  // namespace
