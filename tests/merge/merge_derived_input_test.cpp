// SPDX-License-Identifier: MIT
// A side read against base, base's events taken over where the side holds
// base's bytes, must note exactly the events a reading of the side whole
// notes, whatever was changed where; a side that is malformed, or whose
// prolog differs, is left to be read whole.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "derived_input.h"
#include "merge_chunks.h"
#include "merge_input.h"
#include "parsed_input.h"
#include "segment_ids.h"

namespace {

// Stretches this long at least are taken over: a few items of document().
const std::size_t kShortStretch = 120;

// A document with a declared entity, nested elements, empty elements,
// comments, CDATA and processing instructions all through it.
std::string document() {
    std::string text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE list [<!ENTITY co \"Acme\">]>\n<list a=\"1\">\n";
    for (int i = 0; i < 60; ++i) {
        std::string n = std::to_string(i);
        text += "  <item n=\"" + n + "\"><name>&co; " + n + "</name><!-- c " + n +
                " --><empty/><![CDATA[<raw>]]><?pi " + n + "?>\n    <deep><er>" + n +
                "</er></deep></item>\n";
    }
    return text + "</list>\n";
}

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A document's bytes kept, no event read yet.
MergeInput unread(const std::string& bytes) {
    MergeInput input;
    input.kept.reset(new InputBytes(bytes));
    input.bytes = input.kept->view();
    return input;
}

struct Change {
    const char* from;
    const char* to;
    bool against_base;  // whether the side is read against base
};

// Changes of one side, each alone; several at once below.
const Change kChanges[] = {
    {"&co; 7<", "&co; seven<", true},                              // a text
    {"<item n=\"12\">", "<item n=\"12\" new=\"x\">", true},        // an attribute
    {"<empty/>", "<empty></empty>", true},                         // an empty element written out
    {"  <item n=\"20\">", "  <added/>\n  <item n=\"20\">", true},  // an element inserted
    {"<deep><er>30</er></deep>", "", true},                        // an element removed
    {"<!-- c 33 -->", "<!-- changed -->", true},                   // a comment
    // A text that goes on where base's ends before a start tag.
    {"?>\n    <deep><er>35<", "?>\n    more<deep><er>35<", true},
    {"?>\n    <deep><er>36<", "?>\n    \r<deep><er>36<", true},
    {"<![CDATA[<raw>]]><?pi 40?>", "<?pi 40?>", true},  // a CDATA section removed
    {"<list a=\"1\">\n  <item n=\"0\">", "<list a=\"1\">\n  <first/><item n=\"0\">",
     true},                                                   // at the start
    {"</item>\n</list>", "</item>\n<last/>\n</list>", true},  // at the end
    {"</list>\n", "</list>\n<!-- after -->\n", true},         // after the root
    // Malformed: an element's end tag gone, an undeclared entity, an attribute twice.
    {"<er>45</er></deep></item>\n  <item n=\"46\">", "<er>45</er></deep>\n  <item n=\"46\">",
     false},
    {"<name>&co; 50</name>", "<name>&bogus; 50</name>", false},
    {"<item n=\"55\">", "<item n=\"55\" n=\"56\">", false},
    // Another prolog: read whole.
    {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false},
};

// Reads `side` against `base` and whole: the same events when it is read
// against base, else none noted.
void expect_read_alike(const std::string& base_text, const std::string& side_text,
                       bool against_base) {
    MergeInput base = parsed_input(base_text);
    MergeInput side = unread(side_text);
    MergeInput whole;
    InputStatus status = parse_merge_input(side_text, whole);
    ASSERT_EQ(derive_from_base(side, base, kShortStretch), against_base);
    if (!against_base) {
        EXPECT_EQ(side.size(), 0u);
        return;
    }
    ASSERT_EQ(status.kind, InputStatus::Kind::ok);
    EXPECT_EQ(side.kinds, whole.kinds);
    EXPECT_EQ(side.begins, whole.begins);
    EXPECT_EQ(side.depths, whole.depths);
    EXPECT_EQ(side.encoding, whole.encoding);
}

TEST(MergeDerivedInput, EachChangeReadsAsTheWholeSide) {
    std::string base = document();
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.to);
        expect_read_alike(base, replaced(base, change.from, change.to), change.against_base);
    }
}

// The ids of a side's events numbered against base: taken over from base
// where it may, or looked up as a side read whole is.
std::vector<EventId> side_ids(const MergeInput& base, const SegmentIds& base_ids,
                              const std::string& side_text, bool derived) {
    MergeInput side = unread(side_text);
    if (!derived || !derive_from_base(side, base, kShortStretch)) side = parsed_input(side_text);
    EXPECT_EQ(!side.taken_over.empty(), derived);
    return SegmentIds(side, SegmentIds::kOursTable, &base_ids).ids();
}

TEST(MergeDerivedInput, EventsTakenOverNumberAsTheWholeSide) {
    std::string base_text = document();
    MergeInput base = parsed_input(base_text);
    SegmentIds base_ids(base, SegmentIds::kBaseTable, nullptr);
    for (const Change& change : kChanges) {
        if (!change.against_base) continue;
        SCOPED_TRACE(change.to);
        std::string side = replaced(base_text, change.from, change.to);
        EXPECT_EQ(side_ids(base, base_ids, side, true), side_ids(base, base_ids, side, false));
    }
}

TEST(MergeDerivedInput, ChangesNearAndFarReadAsTheWholeSide) {
    std::string base = document(), side = base;
    // All that leave the side well-formed, from the last to the first.
    for (std::size_t k = std::size(kChanges); k-- > 0;) {
        if (kChanges[k].against_base) side = replaced(side, kChanges[k].from, kChanges[k].to);
    }
    expect_read_alike(base, side, true);
}

TEST(MergeDerivedInput, TheSameDocumentIsTakenOverWhole) {
    expect_read_alike(document(), document(), true);
}

TEST(MergeDerivedInput, AnUnrelatedDocumentIsReadWhole) {
    expect_read_alike(document(), "<?xml version=\"1.0\"?>\n<other><x/>text</other>\n", false);
}

// Bytes put in at random places, well-formed or not.
const char* const kInserted[] = {"<x/>", "<x>t</x>", "t", "&co;", "<!-- n -->", "<?p d?>",
                                 "<",    "</x>",     "&", "]]>",  "<!--",       "\r\n"};

// `text` with a few random edits: bytes put in, taken out or written over.
std::string edited(std::string text, std::mt19937& rng) {
    std::size_t edits = 1 + rng() % 4;
    for (std::size_t e = 0; e < edits; ++e) {
        std::size_t at = rng() % text.size();
        switch (rng() % 3) {
            case 0:
                text.insert(at, kInserted[rng() % std::size(kInserted)]);
                break;
            case 1:
                text.erase(at, 1 + rng() % 12);
                break;
            default:
                text[at] = "<>&\"x /"[rng() % 7];
                break;
        }
    }
    return text;
}

// Whatever was changed where, a side read against base notes what a reading
// of it whole notes, and a malformed side is never read against base.
TEST(MergeDerivedInput, RandomEditsReadAsTheWholeSide) {
    std::string base_text = document();
    MergeInput base = parsed_input(base_text);
    std::mt19937 rng(26);
    int read_against_base = 0, malformed = 0;
    for (int round = 0; round < 1000; ++round) {
        std::string side_text = edited(base_text, rng);
        MergeInput whole;
        bool well_formed = parse_merge_input(side_text, whole).kind == InputStatus::Kind::ok;
        MergeInput side = unread(side_text);
        bool derived = derive_from_base(side, base, kShortStretch);
        SCOPED_TRACE(side_text);
        if (!well_formed) {
            EXPECT_FALSE(derived);
            ++malformed;
            continue;
        }
        if (!derived) continue;
        ++read_against_base;
        EXPECT_EQ(side.kinds, whole.kinds);
        EXPECT_EQ(side.begins, whole.begins);
        EXPECT_EQ(side.depths, whole.depths);
        if (HasFailure()) return;
    }
    // Neither kind of side is left untried.
    EXPECT_GT(read_against_base, 40);
    EXPECT_GT(malformed, 100);
}

}  // namespace
