// SPDX-License-Identifier: MIT
// Cells of the transition table that no well-formed document reaches (a tag
// inside an open CDATA section, an XML declaration after text or inside the
// DOCTYPE, a state outside the six), driven through the engine callbacks
// directly with a chosen state and pending text.
#include <gtest/gtest.h>

#include <cstring>

#include "recorder.h"

namespace {

// Puts a parser straight into a chosen state with chosen pending text, then calls the static
// engine callbacks on itself, so no document is parsed and one transition runs at a time.
// Recorder's event list shows what was delivered, and state() and pending() show what the callback
// left behind.
class Driver : public Recorder {
public:
    // The length is passed explicitly, so an empty string gives zero pending bytes.
    Driver(eStateXML state, const std::string& pending) {
        m_state = state;
        buf_init(pending.data(), static_cast<int>(pending.size()));
    }
    void chunk(const char* text) {
        handle_default_s(this, text, static_cast<int>(std::strlen(text)));
    }
    // The attribute array holds name and value pairs closed by a null pointer. This one pair is
    // the source of a=1 in the expected events and of a="1" in rendered tags.
    void start(const char* name) {
        const char* attribs[] = {"a", "1", nullptr};
        handle_start_element_s(this, name, attribs);
    }
    void end(const char* name) { handle_end_element_s(this, name); }
    void pi(const char* target, const char* data) {
        handle_processing_instruction_s(this, target, data);
    }
    // Built from the pointer and the stored length, so the result doesn't depend on a terminating
    // NUL in the buffer.
    std::string pending() const { return std::string(m_buf, static_cast<std::size_t>(m_buf_len)); }
};

// Text and processing instructions leave this state as it is, while a comment moves it to NEUTRAL
// and a start tag to START.
const auto kOther = static_cast<XMLParser::eStateXML>(6);

struct TransitionCase {
    const char* what;
    XMLParser::eStateXML state;
    const char* pending;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever an action
    // needs must be written inside it.
    void (*act)(Driver&);
    std::vector<std::string> events;
    XMLParser::eStateXML next;
    const char* pending_after;
};

// Pending text can be flushed, kept or discarded. An XML declaration in CHAR with "t" pending
// delivers "char t" first, but in DOCTYPE it empties "<!DOCTYPE r" without an event for it. A
// start tag in CDATA with "x" pending delivers its own event and also leaves x<b a="1"> in the
// buffer.
const TransitionCase kCases[] = {
    {"start tag in CDATA is rendered into the section",
     XMLParser::STATE_CDATA,
     "x",
     [](Driver& d) { d.start("b"); },
     {"start b a=1"},
     XMLParser::STATE_START,
     "x<b a=\"1\">"},
    {"end tag in CDATA is rendered into the section",
     XMLParser::STATE_CDATA,
     "x",
     [](Driver& d) { d.end("b"); },
     {"end b"},
     XMLParser::STATE_NEUTRAL,
     "x</b>"},
    {"processing instruction in CDATA is written out",
     XMLParser::STATE_CDATA,
     "x",
     [](Driver& d) { d.pi("p", ""); },
     {},
     XMLParser::STATE_CDATA,
     "x<?p ?>"},
    {"DOCTYPE opener in CDATA is content",
     XMLParser::STATE_CDATA,
     "x",
     [](Driver& d) { d.chunk("<!DOCTYPE"); },
     {},
     XMLParser::STATE_CDATA,
     "x<!DOCTYPE"},
    {"XML declaration after text flushes and stays CHAR",
     XMLParser::STATE_CHAR,
     "t",
     [](Driver& d) { d.chunk("<?xml version=\"1.0\"?>"); },
     {"char t", "xmldecl version 1.0"},
     XMLParser::STATE_CHAR,
     ""},
    {"XML declaration in DOCTYPE replaces the declaration text",
     XMLParser::STATE_DOCTYPE,
     "<!DOCTYPE r",
     [](Driver& d) { d.chunk("<?xml version=\"1.0\"?>"); },
     {"xmldecl version 1.0"},
     XMLParser::STATE_DOCTYPE,
     ""},
    {"CDATA opener in DOCTYPE is dropped",
     XMLParser::STATE_DOCSECT,
     "<!DOCTYPE r [",
     [](Driver& d) { d.chunk("<![CDATA["); },
     {},
     XMLParser::STATE_DOCSECT,
     "<!DOCTYPE r ["},
    {"DOCTYPE opener after text flushes it",
     XMLParser::STATE_CHAR,
     "t",
     [](Driver& d) { d.chunk("<!DOCTYPE"); },
     {"char t"},
     XMLParser::STATE_DOCTYPE,
     "<!DOCTYPE"},
    {"whitespace-only text is flushed without an event",
     XMLParser::STATE_CHAR,
     " \n",
     [](Driver& d) { d.end("a"); },
     {"end a"},
     XMLParser::STATE_NEUTRAL,
     ""},
    {"text in an unknown state is ignored",
     kOther,
     "",
     [](Driver& d) { d.chunk("t"); },
     {},
     kOther,
     ""},
    {"processing instruction in an unknown state is ignored",
     kOther,
     "",
     [](Driver& d) { d.pi("p", "d"); },
     {},
     kOther,
     ""},
    {"comment in an unknown state is delivered",
     kOther,
     "",
     [](Driver& d) { d.chunk("<!-- c -->"); },
     {"comment  c "},
     XMLParser::STATE_NEUTRAL,
     ""},
    {"start tag in an unknown state is delivered",
     kOther,
     "",
     [](Driver& d) { d.start("b"); },
     {"start b a=1"},
     XMLParser::STATE_START,
     ""},
};

TEST(TransitionTable, CellsReachedOnlyThroughTheCallbacks) {
    for (const TransitionCase& c : kCases) {
        // A new driver for each row keeps events and pending text from leaking into the next one.
        Driver d(c.state, c.pending);
        c.act(d);
        EXPECT_EQ(d.events, c.events) << c.what;
        EXPECT_EQ(d.state(), c.next) << c.what;
        EXPECT_EQ(d.pending(), c.pending_after) << c.what;
    }
}

}  // namespace
