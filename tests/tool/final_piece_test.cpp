// SPDX-License-Identifier: MIT
// The events of a document do not depend on whether its last piece carries
// the final flag (as DocumentFeeder sends it) or an extra empty call does.
#include <dvexpxml_tools/document_feed.h>
#include <dvexpxml_tools/output_buffer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "event_writer.h"
#include "tool_process.h"

namespace {

struct Outcome {
    std::string events;
    bool well_formed = true;
    std::string error;  // code, line and column of a parse error
};

std::string error_of(EventWriter& parser) {
    return std::to_string(parser.get_error_code()) + "@" +
           std::to_string(parser.get_current_line_number()) + ":" +
           std::to_string(parser.get_current_column_number());
}

// Through the tool's own feeder, reading a file: the last piece is final.
Outcome fed_by_feeder(const std::string& path, std::size_t piece, const EventWriterOptions& options,
                      int keep_white) {
    Outcome outcome;
    StringSink sink(outcome.events);
    OutputBuffer out(sink);
    EventWriter writer(out, options, nullptr, keep_white);
    int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    FeedResult result = DocumentFeeder(piece).feed(fd, writer);
    ::close(fd);
    EXPECT_NE(result.status, FeedResult::Status::read_error);
    outcome.well_formed = result.status == FeedResult::Status::well_formed;
    if (!outcome.well_formed) outcome.error = error_of(writer);
    out.flush();
    return outcome;
}

// Every piece not final, then an empty final call.
Outcome fed_with_empty_final(const std::string& doc, std::size_t piece,
                             const EventWriterOptions& options, int keep_white) {
    Outcome outcome;
    StringSink sink(outcome.events);
    OutputBuffer out(sink);
    EventWriter writer(out, options, nullptr, keep_white);
    for (std::size_t at = 0; outcome.well_formed && at < doc.size(); at += piece) {
        std::size_t length = std::min(piece, doc.size() - at);
        outcome.well_formed = writer.parse(doc.data() + at, static_cast<int>(length), 0) != 0;
    }
    if (outcome.well_formed) outcome.well_formed = writer.parse("", 0, 1) != 0;
    if (!outcome.well_formed) outcome.error = error_of(writer);
    out.flush();
    return outcome;
}

const char* const kDocuments[] = {
    // One document, in two literals (parenthesised: not a missing comma).
    ("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"v\">]>\n<r a=\"1\">t &e;<![CDATA[x]]>"
     "<!-- c --><?p d?></r>"),
    "<r>text</r>\n  \n",
    "<r>text</r>\n<!-- after -->\n<?after pi?>\n",
    "<r>a<e/>b</r>  ",
    "<r>\r\n  line\r\n</r>\r\n",
    "\xef\xbb\xbf<r>bom</r>",
    "<r>cut",
    "<r><!-- cut",
    "<r>a</s>",
    "",
};

TEST(FinalPiece, EmptyFinalCallGivesTheSameEvents) {
    ScratchDir dir;
    EventWriterOptions options;
    options.positions = true;
    for (EventFormat format : {EventFormat::text, EventFormat::jsonl}) {
        options.format = format;
        for (const char* doc : kDocuments) {
            dir.write_file("doc.xml", doc);
            std::size_t whole = std::string(doc).size() + 1;
            for (std::size_t piece : {std::size_t{1}, std::size_t{7}, whole}) {
                for (int keep_white : {0, 1}) {
                    Outcome last = fed_by_feeder(dir.at("doc.xml"), piece, options, keep_white);
                    Outcome extra = fed_with_empty_final(doc, piece, options, keep_white);
                    EXPECT_EQ(last.events, extra.events) << doc << " pieces " << piece;
                    EXPECT_EQ(last.well_formed, extra.well_formed) << doc << " pieces " << piece;
                    EXPECT_EQ(last.error, extra.error) << doc << " pieces " << piece;
                }
            }
        }
    }
}

}  // namespace
