// SPDX-License-Identifier: MIT
// HeldBlanks: a blank waits for its element to get text (it counts) or to end
// (indentation), and events after it wait with it, in document order, for at
// most the window.
#include <dvexpxml_tools/held_blanks.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps what reaches it: the compared record, and the shown one after a '|'
// where it differs; and the column of each.
class Collected : public EventSink {
public:
    void event(std::string_view compared, std::string_view shown, long, long column) override {
        std::string entry(compared);
        if (shown.data() != compared.data()) entry += "|" + std::string(shown);
        records.push_back(entry);
        columns.push_back(column);
    }
    std::vector<std::string> records;
    std::vector<long> columns;
};

using Records = std::vector<std::string>;

// An event shown as compared (one view for both, as the reader passes it).
void same(HeldBlanks& held, std::string_view record, long column) {
    held.event(record, record, 1, column);
}

TEST(HeldBlanks, ABlankCountsWhenItsElementGetsText) {
    Collected sink;
    HeldBlanks held(sink);
    same(held, "a", 0);
    held.blank(" ", 1, 1, 1);
    std::string compared = "c", shown = "C";
    held.event(compared, shown, 1, 2);
    EXPECT_EQ(sink.records.size(), 1u);  // "c" waits behind the blank
    held.text_in(1);
    same(held, "d", 3);
    EXPECT_EQ(sink.records, (Records{"a", " ", "c|C", "d"}));
    EXPECT_EQ(sink.columns, (std::vector<long>{0, 1, 2, 3}));
}

TEST(HeldBlanks, ABlankIsIndentationWhenItsElementEndsWithoutText) {
    Collected sink;
    HeldBlanks held(sink);
    held.blank("  ", 1, 0, 1);
    same(held, "c", 1);
    held.ended(1);
    same(held, "d", 2);
    EXPECT_EQ(sink.records, (Records{"c", "d"}));
    EXPECT_EQ(sink.columns, (std::vector<long>{1, 2}));
}

TEST(HeldBlanks, NestedElementsDecideApart) {
    Collected sink;
    HeldBlanks held(sink);
    held.blank("\n", 1, 0, 1);  // in the outer element
    same(held, "start inner", 1);
    held.blank(" ", 1, 2, 2);  // in the inner one, which gets text
    same(held, "x", 3);
    held.text_in(2);
    same(held, "end inner", 4);
    held.ended(2);
    EXPECT_TRUE(sink.records.empty());  // still behind the outer blank
    held.blank("\n", 1, 5, 1);
    held.ended(1);
    EXPECT_EQ(sink.records, (Records{"start inner", " ", "x", "end inner"}));
}

TEST(HeldBlanks, TheWindowBoundsTheWait) {
    Collected sink;
    HeldBlanks held(sink, 3);
    held.blank(" ", 1, 0, 1);
    for (const char* record : {"a", "b", "c", "d"}) same(held, record, 1);
    EXPECT_EQ(sink.records, (Records{"a", "b", "c", "d"}));
    held.text_in(1);  // too late for the blank taken as indentation
    EXPECT_EQ(sink.records.size(), 4u);
}

// Blanks fill the window too, and nothing is lost when they do: the root's
// indentation around children that are indented themselves.
TEST(HeldBlanks, BlanksBeyondTheWindowLoseNoEvent) {
    Collected sink;
    HeldBlanks held(sink, 3);
    Records expected;
    for (int i = 0; i < 20; ++i) {
        std::string start = "start " + std::to_string(i), end = "end " + std::to_string(i);
        held.blank("\n  ", 1, i, 1);
        same(held, start, i);
        held.blank("\n    ", 1, i, 2);
        held.blank("\n  ", 1, i, 2);
        held.ended(2);
        same(held, end, i);
        expected.insert(expected.end(), {start, end});
    }
    held.finish();
    EXPECT_EQ(sink.records, expected);
}

// Blanks ever deeper, each still waiting when the window is full: the
// events before the oldest pass on while the rest wait, so the held records
// are moved down now and then; every one arrives whole.
TEST(HeldBlanks, ALongWaitKeepsEveryRecordWhole) {
    Collected sink;
    HeldBlanks held(sink);
    Records expected;
    for (std::size_t depth = 1; depth <= 60; ++depth) {
        held.blank("\n", 1, 0, depth);
        for (int i = 0; i < 100; ++i) {
            std::string record(1000, static_cast<char>('a' + i % 26));
            record += std::to_string(depth) + "." + std::to_string(i);
            std::string shown = record + "|shown";
            if (i % 7 == 0) {
                held.event(record, shown, 1, i);
                expected.push_back(record + "|" + shown);
            } else {
                same(held, record, i);
                expected.push_back(record);
            }
        }
    }
    held.finish();
    EXPECT_EQ(sink.records, expected);
}

TEST(HeldBlanks, TheEndOfTheDocumentDropsWhatWaits) {
    Collected sink;
    HeldBlanks held(sink);
    same(held, "a", 0);
    held.blank(" ", 1, 1, 1);
    same(held, "c", 2);
    held.finish();
    EXPECT_EQ(sink.records, (Records{"a", "c"}));
}

}  // namespace
