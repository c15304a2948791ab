// SPDX-License-Identifier: MIT
// HeldBlanks: a blank waits for its element to get text (it counts) or to end
// (indentation), and events after it wait with it, in document order, for at
// most the window.
#include <dvexpxml_tools/held_blanks.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Blanks are interned as their length plus 100.
EventId intern(const std::string& text) { return static_cast<EventId>(100 + text.size()); }

std::vector<EventId> ids_of(const EventStream& stream) {
    return std::vector<EventId>(stream.compared(), stream.compared() + stream.size());
}

TEST(HeldBlanks, ABlankCountsWhenItsElementGetsText) {
    EventStream stream;
    HeldBlanks held(stream, intern);
    held.event(1, 1, 1, 0);
    held.blank("  ", 1, 1, 1);
    held.event(3, 3, 1, 2);
    EXPECT_EQ(stream.size(), 1u);  // 3 waits behind the blank
    held.text_in(1);
    held.event(4, 4, 1, 3);
    EXPECT_EQ(ids_of(stream), (std::vector<EventId>{1, 102, 3, 4}));
}

TEST(HeldBlanks, ABlankIsIndentationWhenItsElementEndsWithoutText) {
    EventStream stream;
    HeldBlanks held(stream, intern);
    held.blank("  ", 1, 0, 1);
    held.event(3, 3, 1, 1);
    held.ended(1);
    held.event(4, 4, 1, 2);
    EXPECT_EQ(ids_of(stream), (std::vector<EventId>{3, 4}));
    EXPECT_EQ(stream.position(0).column, 1);
}

TEST(HeldBlanks, NestedElementsDecideApart) {
    EventStream stream;
    HeldBlanks held(stream, intern);
    held.blank("\n", 1, 0, 1);  // in the outer element
    held.event(11, 11, 1, 1);
    held.blank(" ", 1, 2, 2);  // in the inner one, which gets text
    held.event(21, 21, 1, 3);
    held.text_in(2);
    held.event(22, 22, 1, 4);
    held.ended(2);
    EXPECT_EQ(stream.size(), 0u);  // still behind the outer blank
    held.blank("\n", 1, 5, 1);
    held.ended(1);
    EXPECT_EQ(ids_of(stream), (std::vector<EventId>{11, 101, 21, 22}));
}

TEST(HeldBlanks, TheWindowBoundsTheWait) {
    EventStream stream;
    HeldBlanks held(stream, intern, 3);
    held.blank(" ", 1, 0, 1);
    for (EventId id = 2; id <= 5; ++id) held.event(id, id, 1, id);
    EXPECT_EQ(ids_of(stream), (std::vector<EventId>{2, 3, 4, 5}));
    held.text_in(1);  // too late for the blank taken as indentation
    EXPECT_EQ(stream.size(), 4u);
}

// Blanks fill the window too, and nothing is lost when they do: the root's
// indentation around children that are indented themselves.
TEST(HeldBlanks, BlanksBeyondTheWindowLoseNoEvent) {
    EventStream stream;
    HeldBlanks held(stream, intern, 3);
    std::vector<EventId> expected;
    for (EventId id = 1; id <= 40; id += 2) {
        held.blank("\n  ", 1, id, 1);
        held.event(id, id, 1, id);  // a child's start tag
        held.blank("\n    ", 1, id, 2);
        held.blank("\n  ", 1, id, 2);
        held.ended(2);
        held.event(id + 1, id + 1, 1, id);  // its end tag
        expected.insert(expected.end(), {id, id + 1});
    }
    held.finish();
    EXPECT_EQ(ids_of(stream), expected);
}

TEST(HeldBlanks, TheEndOfTheDocumentDropsWhatWaits) {
    EventStream stream;
    HeldBlanks held(stream, intern);
    held.event(1, 1, 1, 0);
    held.blank("  ", 1, 1, 1);
    held.event(3, 3, 1, 2);
    held.finish();
    EXPECT_EQ(ids_of(stream), (std::vector<EventId>{1, 3}));
}

}  // namespace
