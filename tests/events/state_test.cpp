// SPDX-License-Identifier: MIT
// What a derived class sees of the machine itself: the state during each
// handler call, the state left behind, and the line-end style last met.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

struct StateCase {
    const char* doc;
    std::vector<std::string> events_with_states;  // "EVENT @STATE" during the call
    XMLParser::eStateXML after;                   // state once the document is parsed
};

std::vector<std::string> with_states(const Recorder& r) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < r.events.size(); ++i)
        out.push_back(r.events[i] + " @" + r.states[i]);
    return out;
}

// The start tag's state is set before its handler, the end tag's after it;
// a processing instruction after text sees NEUTRAL, one after a start tag START.
const StateCase kStateCases[] = {
    {"<a>t</a>", {"start a @START", "char t @CHAR", "end a @CHAR"}, XMLParser::STATE_NEUTRAL},
    {"<a><b/></a>",
     {"start a @START", "start b @START", "end b @START", "end a @NEUTRAL"},
     XMLParser::STATE_NEUTRAL},
    {"<a>t<?p d?></a>",
     {"start a @START", "char t @CHAR", "pi p d @NEUTRAL", "end a @NEUTRAL"},
     XMLParser::STATE_NEUTRAL},
    {"<a><?p d?></a>",
     {"start a @START", "pi p d @START", "end a @START"},
     XMLParser::STATE_NEUTRAL},
    {"<a>t<b>u</b></a>",
     {"start a @START", "char t @CHAR", "start b @START", "char u @CHAR", "end b @CHAR",
      "end a @NEUTRAL"},
     XMLParser::STATE_NEUTRAL},
    // The road of one document, step by step.
    {"<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"v\">]>\n<r a=\"1\">t &e;<![CDATA[x]]>"
     "<!-- c --><?p d?></r>",
     {"xmldecl version 1.0 @NEUTRAL", "doctype <!DOCTYPE r [<!ENTITY e \"v\">]> @DOCTYPE",
      "start r a=1 @START", "char t &e; @CHAR", "cdata x @CDATA", "comment  c  @NEUTRAL",
      "pi p d @NEUTRAL", "end r @NEUTRAL"},
     XMLParser::STATE_NEUTRAL},
    // Whitespace after the root is dropped.
    {"<a/>\n", {"start a @START", "end a @START"}, XMLParser::STATE_NEUTRAL},
};

TEST(HandlerStates, StateChangesAroundHandlerCalls) {
    for (const StateCase& c : kStateCases) {
        Recorder r;
        ASSERT_EQ(r.feed(c.doc), 1) << c.doc;
        EXPECT_EQ(with_states(r), c.events_with_states) << c.doc;
        EXPECT_EQ(r.state(), c.after) << c.doc;
    }
}

TEST(HandlerStates, PendingWhitespaceAfterRootKeepsCharWithKeepWhitespace) {
    Recorder r(1);
    ASSERT_EQ(r.feed("<a/>\n"), 1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"start a", "end a"}));
    EXPECT_EQ(r.state(), XMLParser::STATE_CHAR);
}

struct LineEndCase {
    const char* doc;
    int line_end;  // 1 no CR met, 0 last CR was CR LF, 2 last CR was alone
};

const LineEndCase kLineEndCases[] = {
    {"<a>p\nq</a>", 1},
    {"<a>p\r\nq\rr</a>", 2},
    {"<a>p\rq\r\nr</a>", 0},
    {"<a><!-- c\r --></a>", 2},
    {"<a><![CDATA[x\r\ny]]></a>", 0},
    {"<!DOCTYPE a [\r]><a/>", 2},
    // Dropped whitespace is never normalised, so it leaves no mark.
    {"<a>\r<b/></a>", 1},
};

TEST(LineEnds, LastCarriageReturnNormalisedDecidesTheStyle) {
    for (const LineEndCase& c : kLineEndCases) {
        Recorder r;
        ASSERT_EQ(r.feed(c.doc), 1) << c.doc;
        EXPECT_EQ(r.line_end(), c.line_end) << c.doc;
    }
}

}  // namespace
