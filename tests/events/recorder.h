// SPDX-License-Identifier: MIT
// A parser that records every event as one line of text, for comparing event
// streams: "start NAME A=V...", "end NAME", "char TEXT", "cdata TEXT",
// "comment TEXT", "doctype TEXT", "xmldecl T T...", "pi TARGET DATA", and
// "error LINE:COLUMN MESSAGE" when a parse fails; after record_positions()
// every event line begins with "LINE:COLUMN ". Texts are kept as delivered
// (no escaping): lines are compared, not printed.
#ifndef DVEXPXML_TESTS_EVENTS_RECORDER_H
#define DVEXPXML_TESTS_EVENTS_RECORDER_H

#include <dvexpxml/xml_parser.h>

#include <algorithm>
#include <string>
#include <vector>

class Recorder : public XMLParser {
public:
    // A parser for `encoding` (null: detected); `spy_chunks` also keeps every
    // raw chunk that the engine hands to the default callback.
    explicit Recorder(int keep_white = 0, const char* encoding = nullptr, bool spy_chunks = false)
        : XMLParser(encoding, keep_white, 1) {
        init_handlers();
        if (spy_chunks) XML_SetDefaultHandler(m_parser, spy_default);
    }

    std::vector<std::string> events;  // one line per event, in order
    std::vector<std::string> states;  // state_name(m_state) during each event
    std::vector<std::string> chunks;  // raw default chunks (with spy_chunks)

    // Makes every event line begin with "LINE:COLUMN " where it began.
    void record_positions() {
        track_positions();
        m_record_positions = true;
    }

    int line_end() const { return m_line_end; }
    eStateXML state() const { return m_state; }

    // Feeds `doc` in pieces of `piece` bytes (0: whole). The last piece
    // carries the final flag, or, with `empty_final`, an extra empty call.
    // A failure is recorded as an "error" line; returns the last result.
    int feed(const std::string& doc, std::size_t piece = 0, bool empty_final = false) {
        if (piece == 0) piece = std::max<std::size_t>(doc.size(), 1);
        std::size_t at = 0;
        do {
            std::size_t length = std::min(piece, doc.size() - at);
            bool last = at + length == doc.size();
            if (!parse_piece(doc.data() + at, length, last && !empty_final)) return 0;
            at += length;
        } while (at < doc.size());
        return empty_final ? parse_piece("", 0, true) : 1;
    }

    // Feeds `doc` as the pieces ending at each of `cuts`, then the rest as final.
    int feed_cut(const std::string& doc, const std::vector<std::size_t>& cuts) {
        std::size_t at = 0;
        for (std::size_t cut : cuts) {
            if (!parse_piece(doc.data() + at, cut - at, false)) return 0;
            at = cut;
        }
        return parse_piece(doc.data() + at, doc.size() - at, true);
    }

    void handle_start_element(void*, const char* name, const char** attribs) override {
        std::string line = std::string("start ") + name;
        for (const char** a = attribs; *a != nullptr; a += 2)
            line += ' ' + std::string(a[0]) + '=' + a[1];
        record(line);
    }
    void handle_end_element(void*, const char* name) override {
        record(std::string("end ") + name);
    }
    void handle_character_data(void*, const char* text) override {
        record(std::string("char ") + text);
    }
    void handle_cdata_section(void*, const char* text) override {
        record(std::string("cdata ") + text);
    }
    void handle_doctype(void*, const char* text) override {
        record(std::string("doctype ") + text);
    }
    void handle_comment(void*, const char* text) override {
        record(std::string("comment ") + text);
    }
    void handle_xmldecl(void*, const char** tokens) override {
        std::string line = "xmldecl";
        for (const char** t = tokens; *t != nullptr; ++t) line += ' ' + std::string(*t);
        record(line);
    }
    void handle_processing_instruction(void*, const char* target, const char* data) override {
        record(std::string("pi ") + target + ' ' + data);
    }

private:
    int parse_piece(const char* data, std::size_t length, bool final) {
        int ok = parse(data, static_cast<int>(length), final ? 1 : 0);
        if (!ok) {
            events.push_back("error " + std::to_string(get_current_line_number()) + ':' +
                             std::to_string(get_current_column_number()) + ' ' +
                             error_string(get_error_code()));
        }
        return ok;
    }

    void record(const std::string& line) {
        if (m_record_positions) {
            events.push_back(std::to_string(event_line()) + ':' + std::to_string(event_column()) +
                             ' ' + line);
        } else {
            events.push_back(line);
        }
        states.push_back(state_name(m_state));
    }

    bool m_record_positions = false;

    static void spy_default(void* self, const char* chunk, int length) {
        static_cast<Recorder*>(static_cast<XMLParser*>(self))->chunks.emplace_back(chunk, length);
        handle_default_s(self, chunk, length);
    }
};

// Where two event lists first differ, briefly: long texts are not printed whole.
inline std::string first_difference(const std::vector<std::string>& actual,
                                    const std::vector<std::string>& expected) {
    auto excerpt = [](const std::string& line, std::size_t at) {
        std::string out;
        for (char c : line.substr(at > 20 ? at - 20 : 0, 60)) out += (c == '\n' ? '|' : c);
        return out;
    };
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i] == expected[i]) continue;
        std::size_t at = 0;
        while (at < actual[i].size() && at < expected[i].size() && actual[i][at] == expected[i][at])
            ++at;
        return "event " + std::to_string(i) + " differs at byte " + std::to_string(at) + " of " +
               std::to_string(actual[i].size()) + " (expected " +
               std::to_string(expected[i].size()) + "): got [" + excerpt(actual[i], at) +
               "], expected [" + excerpt(expected[i], at) + "]";
    }
    if (actual.size() == expected.size()) return "no difference";
    return std::to_string(actual.size()) + " events, expected " + std::to_string(expected.size());
}

#endif  // DVEXPXML_TESTS_EVENTS_RECORDER_H
