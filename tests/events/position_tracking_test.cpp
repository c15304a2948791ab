// Positions are noted only for an owner that asks for them: without
// track_positions() every event reports line 0 and column 0, and asking for
// them changes no event.
#include <gtest/gtest.h>

#include <string>

#include "golden_docs.h"
#include "recorder.h"

namespace {

// Records the position every handler is called with, beside the events.
class PositionProbe : public Recorder {
public:
    PositionProbe(bool track, int keep_white) : Recorder(keep_white) {
        if (track) track_positions();
    }

    std::vector<std::pair<int, int>> positions;

    void handle_start_element(void* u, const char* name, const char** attribs) override {
        note();
        Recorder::handle_start_element(u, name, attribs);
    }
    void handle_end_element(void* u, const char* name) override {
        note();
        Recorder::handle_end_element(u, name);
    }
    void handle_character_data(void* u, const char* text) override {
        note();
        Recorder::handle_character_data(u, text);
    }
    void handle_cdata_section(void* u, const char* text) override {
        note();
        Recorder::handle_cdata_section(u, text);
    }
    void handle_doctype(void* u, const char* text) override {
        note();
        Recorder::handle_doctype(u, text);
    }
    void handle_comment(void* u, const char* text) override {
        note();
        Recorder::handle_comment(u, text);
    }
    void handle_xmldecl(void* u, const char** tokens) override {
        note();
        Recorder::handle_xmldecl(u, tokens);
    }
    void handle_processing_instruction(void* u, const char* target, const char* data) override {
        note();
        Recorder::handle_processing_instruction(u, target, data);
    }

private:
    void note() { positions.emplace_back(event_line(), event_column()); }
};

TEST(PositionTracking, OffByDefaultGivesZeroAndTheSameEventsForEveryGoldenDocument) {
    const std::vector<GoldenDoc> docs = golden_docs();
    for (const GoldenDoc& golden : docs) {
        const std::string& doc = golden.bytes;
        for (int keep_white : {0, 1}) {
            for (std::size_t piece : {1, 0}) {
                PositionProbe untracked(false, keep_white);
                PositionProbe tracked(true, keep_white);
                untracked.feed(doc, piece);
                tracked.feed(doc, piece);
                const std::string where = golden.name +
                                          " keep_white=" + std::to_string(keep_white) + " piece " +
                                          std::to_string(piece);
                EXPECT_EQ(untracked.events, tracked.events) << where;
                for (const auto& position : untracked.positions)
                    EXPECT_EQ(position, std::make_pair(0, 0)) << where;
                for (const auto& position : tracked.positions)
                    EXPECT_GE(position.first, 1) << where;
            }
        }
    }
    EXPECT_FALSE(docs.empty()) << test_paths::golden_dir;
}

}  // namespace
