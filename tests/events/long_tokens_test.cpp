// SPDX-License-Identifier: MIT
// Long tokens fed in small pieces: while the engine holds an unfinished long
// token the parser keeps the next pieces back and hands them over together.
// None of that shows: events, texts, positions and errors are those of the
// whole document at every piece size; only the call that delivers them may
// come later, at the latest the final one. Byte spans too: they rebuild the
// document at every piece size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "position_probe.h"

namespace {

// Lines of a long token's content: LF, CR LF and lone CR line ends (the
// carried bytes meet the kept ones), markup-free so every kind may hold it.
std::string long_content(std::size_t bytes) {
    const char* const ends[] = {"\n", "\r\n", "\n", "\r"};
    std::string content;
    for (unsigned line = 0; content.size() < bytes; ++line) {
        content += "line " + std::to_string(line) + " of a long token, with words";
        content += ends[line % 4];
    }
    return content;
}

const std::size_t kTokenBytes = 96 * 1024;

struct LongToken {
    const char* name;  // for the test name
    const char* head;  // the document before the content
    const char* tail;  // and after it
};

// One long token of each kind, with events before and after it.
const LongToken kTokens[] = {
    {"Comment", "<r><a/><!--", "--><b/>t</r>"},
    {"AttributeValue", "<r><a/><e x='", "' y='1'><b/></e></r>"},
    {"ProcessingInstruction", "<r><a/><?target ", "?><b/></r>"},
    {"EntityValueInInternalSubset", "<!DOCTYPE r [<!ENTITY a 'x'><!ENTITY e '",
     "'><!ENTITY z 'y'>]><r>&e;</r>"},
    {"CdataSection", "<r><a/><![CDATA[", "]]><b/></r>"},
    {"Text", "<r><a/>", "<b/></r>"},
};

// Piece sizes; 0 feeds the document whole.
const std::size_t kPieces[] = {1, 7, 8192, 0};

std::string document_of(const LongToken& token, const std::string& content) {
    return token.head + content + token.tail;
}

struct Fed {
    int result;
    std::vector<std::string> events;
    std::vector<std::pair<int, int>> positions;
    std::vector<ByteSpan> spans;
};

Fed feed(const std::string& doc, std::size_t piece, int keep_white = 0) {
    PositionProbe probe(true, keep_white);
    int result = probe.feed(doc, piece);
    return {result, probe.events, probe.positions, probe.spans};
}

bool same_spans(const std::vector<ByteSpan>& a, const std::vector<ByteSpan>& b) {
    auto same = [](const ByteSpan& x, const ByteSpan& y) {
        return x.begin == y.begin && x.end == y.end;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

class LongTokenPieces : public ::testing::TestWithParam<std::tuple<LongToken, std::size_t>> {};

TEST_P(LongTokenPieces, GiveTheEventsAndPositionsOfTheWholeDocument) {
    const LongToken& token = std::get<0>(GetParam());
    const std::size_t piece = std::get<1>(GetParam());
    const std::string doc = document_of(token, long_content(kTokenBytes));
    for (int keep_white : {0, 1}) {
        const Fed whole = feed(doc, 0, keep_white);
        const Fed cut = feed(doc, piece, keep_white);
        ASSERT_EQ(whole.result, 1) << whole.events.back();
        EXPECT_EQ(cut.result, 1);
        EXPECT_TRUE(cut.events == whole.events) << first_difference(cut.events, whole.events);
        EXPECT_EQ(cut.positions, whole.positions);
        EXPECT_TRUE(same_spans(cut.spans, whole.spans));
        const std::string rebuilt = rebuild_from_spans(doc, cut.spans, true, CharWidth::one);
        EXPECT_EQ(first_differing_byte(rebuilt, doc), -1);
    }
}

std::string piece_name(std::size_t piece) {
    return piece == 0 ? "Whole" : "Piece" + std::to_string(piece);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LongTokenPieces,
                         ::testing::Combine(::testing::ValuesIn(kTokens),
                                            ::testing::ValuesIn(kPieces)),
                         [](const ::testing::TestParamInfo<LongTokenPieces::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    piece_name(std::get<1>(info.param));
                         });

// A byte the engine refuses, late in a long token: the pieces after the
// token began are kept back when it arrives, and the error, reported by a
// later call, names the place the whole document names.
TEST(LongTokenErrors, MalformedByteInKeptInputHasThePositionOfTheWhole) {
    for (const LongToken& token : kTokens) {
        const std::string content = long_content(kTokenBytes);
        const std::string doc = document_of(token, content.substr(0, content.size() - 40) + '\x01' +
                                                       content.substr(content.size() - 40));
        const Fed whole = feed(doc, 0);
        ASSERT_EQ(whole.result, 0) << token.name;
        for (std::size_t piece : {1, 7, 8192}) {
            const Fed cut = feed(doc, piece);
            EXPECT_EQ(cut.result, 0) << token.name << " piece " << piece;
            EXPECT_TRUE(cut.events == whole.events) << token.name << " piece " << piece << ": "
                                                    << first_difference(cut.events, whole.events);
        }
    }
}

// A document abandoned inside a long token stays refused: a piece fed
// after the failure is not kept back as if all were well.
TEST(LongTokenErrors, PieceAfterAFailureIsRefused) {
    const std::string head = "<r><!--" + long_content(10000) + "\x01 more words";
    Recorder recorder;
    ASSERT_EQ(recorder.parse(head.data(), static_cast<int>(head.size()), 0), 0);
    EXPECT_EQ(recorder.parse("more", 4, 0), 0);
    EXPECT_EQ(recorder.parse("", 0, 1), 0);
}

// A long comment fed as one piece, then a short one that closes it: the
// short piece is kept back (the engine would read the whole comment again
// for it), so its events come with the final call, even an empty one.
TEST(LongTokenDelivery, FinalCallDeliversTheKeptInput) {
    const std::string head = "<r><!--" + long_content(10000);
    const std::string tail = "--><b/></r>";
    Recorder recorder;
    ASSERT_EQ(recorder.parse(head.data(), static_cast<int>(head.size()), 0), 1);
    ASSERT_EQ(recorder.parse(tail.data(), static_cast<int>(tail.size()), 0), 1);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start r"});
    ASSERT_EQ(recorder.parse("", 0, 1), 1);
    Recorder whole;
    whole.feed(head + tail);
    EXPECT_EQ(recorder.events, whole.events);
    EXPECT_EQ(recorder.events.back(), "end r");
}

// Kept pieces that together match what the engine holds go to the engine
// with the piece that makes them match, before the final call.
TEST(LongTokenDelivery, PiecesMatchingTheHeldTokenAreHandedOverAtOnce) {
    const std::string head = "<r><!--" + std::string(1000, 'x');
    const std::string tail = "--><b/>";
    const std::string filler(head.size(), 'y');
    Recorder recorder;
    ASSERT_EQ(recorder.parse(head.data(), static_cast<int>(head.size()), 0), 1);
    ASSERT_EQ(recorder.parse(tail.data(), static_cast<int>(tail.size()), 0), 1);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start r"});
    ASSERT_EQ(recorder.parse(filler.data(), static_cast<int>(filler.size()), 0), 1);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"start r", "comment " + std::string(1000, 'x'), "start b",
                                        "end b"}));
    ASSERT_EQ(recorder.parse("</r>", 4, 1), 1);
    EXPECT_EQ(recorder.events.back(), "end r");
}

}  // namespace
