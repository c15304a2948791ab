// SPDX-License-Identifier: MIT
// Reading a pair with the heads compared as read: what is equal at the start
// is left out of the streams (but for a window), the path and the count of
// what was left out carry on, and every way of parting is seen; each with
// the sides read on one thread each and in two stages.
#include <dvexpxml_test/scratch_dir.h>
#include <dvexpxml_tools/element_path.h>
#include <dvexpxml_tools/paired_reader.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dvexpxml_test::ScratchDir;

const std::size_t kWindow = 10;

// A document of `items` records, the one at `changed` (if any) with another text.
std::string document(int items, int changed = -1, const std::string& after = "</list>\n") {
    std::string text = "<list>\n";
    for (int i = 0; i < items; ++i)
        text +=
            "<item n=\"" + std::to_string(i) + "\">" + (i == changed ? "new" : "old") + "</item>\n";
    return text + after;
}

struct Pair {
    explicit Pair(ReaderStages reader_stages) : stages(reader_stages) {}

    ReaderStages stages;
    ScratchDir dir;
    std::vector<PathKey> keys;
    EventPool pool;
    EventStream old_stream, new_stream;
    std::size_t window = kWindow;
    bool keep_all = false;

    PairedRead read(const std::string& old_text, const std::string& new_text, bool stop = false,
                    bool new_absent = false) {
        dir.write_file("old.xml", old_text);
        dir.write_file("new.xml", new_text);
        PairedSide old_side{dir.at("old.xml"), false, -1, ""};
        PairedSide new_side{dir.at("new.xml"), new_absent, -1, ""};
        HeadOptions head;
        head.window = window;
        head.keep_all = keep_all;
        head.stop_at_difference = stop;
        head.stages = stages;
        return read_compared(old_side, new_side, ReadOptions(), head, keys, pool, old_stream,
                             new_stream);
    }
};

class PairedReader : public testing::TestWithParam<ReaderStages> {};

INSTANTIATE_TEST_SUITE_P(Stages, PairedReader,
                         testing::Values(ReaderStages::one, ReaderStages::two),
                         [](const testing::TestParamInfo<ReaderStages>& info) {
                             return info.param == ReaderStages::one ? "one" : "two";
                         });

TEST_P(PairedReader, IdenticalDocumentsStoreNothing) {
    Pair pair(GetParam());
    PairedRead read = pair.read(document(20000), document(20000));
    EXPECT_EQ(read.old_result.status, ReadResult::Status::ok);
    EXPECT_FALSE(read.differ);
    EXPECT_EQ(pair.old_stream.size(), 0u);
    EXPECT_EQ(pair.new_stream.size(), 0u);
    EXPECT_EQ(read.head, 60000 + 2 - kWindow);
}

TEST_P(PairedReader, TheStreamsBeginAWindowBeforeTheFirstDifference) {
    Pair changed(GetParam());
    PairedRead read = changed.read(document(20000), document(20000, 15000));
    ASSERT_TRUE(read.differ);
    std::size_t first_difference = 1 + 3 * 15000 + 1;  // the text of item 15000
    EXPECT_EQ(read.head, first_difference - kWindow);
    ASSERT_EQ(changed.old_stream.size(), 60002 - read.head);
    // The streams begin where the head left off: at the start tag of item 14997.
    StreamPosition at = changed.old_stream.position(0);
    EXPECT_EQ(at.line, 14997 + 1 + 1);
    EXPECT_EQ(at.column, 0);
    ElementPath path(changed.new_stream, changed.pool, read.open_elements);
    EXPECT_EQ(path.path_at(kWindow), "/list/item[15001]");
}

// The bytes of an event the pair's pool holds.
std::string record(const Pair& pair, EventId id) {
    EventBytes bytes = pair.pool.bytes(id);
    return std::string(bytes.data, bytes.length);
}

// The window before the first difference is the events of the document
// there, ids and positions, whether it lies within one batch of events
// handed over or spans several (a batch holds 8192).
TEST_P(PairedReader, TheWindowHoldsTheEventsBeforeTheDifference) {
    const std::string old_text = document(20000), new_text = document(20000, 15000);
    Pair whole(GetParam());
    whole.keep_all = true;
    whole.read(old_text, new_text);
    for (std::size_t window : {1, 2, 8191, 8192, 8193, 20000, 45002}) {
        Pair pair(GetParam());
        pair.window = window;
        PairedRead read = pair.read(old_text, new_text);
        ASSERT_TRUE(read.differ) << window;
        ASSERT_EQ(read.head + pair.old_stream.size(), whole.old_stream.size()) << window;
        ASSERT_EQ(read.head, 45002 - window) << window;
        for (std::size_t i = 0; i < pair.old_stream.size(); ++i) {
            std::size_t at = read.head + i;
            EXPECT_EQ(record(pair, pair.old_stream.compared()[i]),
                      record(whole, whole.old_stream.compared()[at]))
                << window;
            EXPECT_EQ(record(pair, pair.new_stream.shown(i)),
                      record(whole, whole.new_stream.shown(at)))
                << window;
            StreamPosition here = pair.new_stream.position(i),
                           there = whole.new_stream.position(at);
            EXPECT_EQ(here.line, there.line) << window << " " << i;
            EXPECT_EQ(here.column, there.column) << window << " " << i;
            if (HasFailure()) return;
        }
        ElementPath path(pair.new_stream, pair.pool, read.open_elements);
        EXPECT_EQ(path.path_at(window), "/list/item[15001]") << window;
    }
}

// `depth` nested elements around `text`, with `before` ahead of them.
std::string nested(int depth, const std::string& text, const std::string& before = "") {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return "<r>" + before + open + text + close + "</r>\n";
}

// 5000 siblings of distinct names after `before`.
std::string many_names(const std::string& before) {
    std::string text = "<r>" + before;
    for (int i = 0; i < 5000; ++i) text += "<e" + std::to_string(i) + "/>";
    return text + "</r>\n";
}

std::string nested_path(int depth) {
    std::string path = "/r";
    for (int i = 0; i < depth; ++i) path += "/a";
    return path;
}

// The readers number the start tags they store among their siblings, so
// that the paths need no second walk of the records; a document with more
// elements open at once than is worth counting twice is not numbered, and
// its paths are the same.
TEST_P(PairedReader, StartTagsAreNumberedUnlessTooManyAreOpen) {
    struct Case {
        const char* name;
        std::string old_text, new_text;
        std::size_t index;  // of the event whose path is asked for
        bool numbered;
        std::string path;
    };
    const Case cases[] = {
        {"shallow", document(2000), document(2000, 1500), kWindow, true, "/list/item[1501]"},
        {"deep_head", nested(5000, "old"), nested(5000, "new"), kWindow, false, nested_path(5000)},
        // r, b, the text that differs, /b, then the 5000 a's: the text inside
        // is event 5004 of a stream that holds the document from its start.
        {"deep_after_parting", nested(5000, "t", "<b>old</b>"), nested(5000, "t", "<b>new</b>"),
         5004, false, nested_path(5000)},
        // The last sibling's start tag: after r, b, the text and /b, two events each.
        {"many_names", many_names("<b>old</b>"), many_names("<b>new</b>"), 4 + 2 * 4999, false,
         "/r/e4999"},
    };
    for (const Case& c : cases) {
        Pair pair(GetParam());
        PairedRead read = pair.read(c.old_text, c.new_text);
        ASSERT_TRUE(read.differ) << c.name;
        EXPECT_EQ(pair.new_stream.has_ordinals(), c.numbered) << c.name;
        ElementPath path(pair.new_stream, pair.pool, read.open_elements);
        std::string found = path.path_at(c.index);
        // Compared whole, reported by length: a deep path is long.
        EXPECT_TRUE(found == c.path)
            << c.name << ": " << found.size() << " bytes, not " << c.path.size();
    }
}

TEST_P(PairedReader, OneDocumentEndingFirstParts) {
    Pair pair(GetParam());
    PairedRead read = pair.read(document(9000), document(9000, -1, "<!-- more --></list>\n"));
    ASSERT_TRUE(read.differ);
    EXPECT_EQ(pair.new_stream.size(), pair.old_stream.size() + 1);

    Pair shorter(GetParam());
    read = shorter.read(document(9000), document(8000));
    EXPECT_TRUE(read.differ);
}

TEST_P(PairedReader, StopAtDifferenceReadsNoFurther) {
    Pair pair(GetParam());
    PairedRead read = pair.read(document(20000, 3), document(20000, 4) + "<junk", true);
    EXPECT_TRUE(read.differ);
    EXPECT_TRUE(read.stopped);
    EXPECT_EQ(read.new_result.status, ReadResult::Status::ok);  // the junk was never read
    EXPECT_EQ(pair.old_stream.size(), 0u);
}

TEST_P(PairedReader, AMalformedSideAfterAnEqualHeadIsReportedWhereItFails) {
    Pair pair(GetParam());
    std::string broken = document(20000);
    broken.replace(broken.size() - 8, 8, "</lost>\n");
    PairedRead read = pair.read(document(20000), broken);
    EXPECT_EQ(read.old_result.status, ReadResult::Status::ok);
    ASSERT_EQ(read.new_result.status, ReadResult::Status::malformed);
    EXPECT_EQ(read.new_result.message.rfind("20002:2:", 0), 0u) << read.new_result.message;
}

TEST_P(PairedReader, AnAbsentSideHasNoEvents) {
    Pair pair(GetParam());
    PairedRead read = pair.read(document(5000), "", false, true);
    EXPECT_TRUE(read.differ);
    EXPECT_EQ(read.new_result.status, ReadResult::Status::ok);
    EXPECT_EQ(pair.new_stream.size(), 0u);
    EXPECT_EQ(pair.old_stream.size(), 15002u);
}

}  // namespace
