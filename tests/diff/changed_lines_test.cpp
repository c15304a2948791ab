// SPDX-License-Identifier: MIT
// ChangedLines: a pair written with --word-diff=plain reads as the old event
// line with the added words left out and as the new one with the removed
// left out; a long pair is cut to lines no longer than the whole events.
#include "changed_lines.h"

#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/text_event_format.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Builds an event's bytes: the kind as one byte, then each field closed by a NUL. A start tag with
// the fields e, k and 1 becomes the kind byte followed by "e\0k\0" and "1\0", names and values
// alternating after the element name.
std::string record(EventKind kind, const std::vector<std::string>& fields) {
    std::string bytes(1, static_cast<char>(kind));
    for (const std::string& field : fields) bytes += field + '\0';
    return bytes;
}

// The tests take equal ids to mean equal records. Old and new events alike are interned for the
// old side.
EventId intern(EventPool& pool, const std::string& bytes) {
    return pool.intern(bytes.data(), bytes.size(), kSideOld);
}

// The text line of an event, as xmlevents writes it.
std::string whole_line(const EventPool& pool, EventId id) {
    std::string text;
    StringSink sink(text);
    {
        // The inner block destroys the buffer before the text is returned, so the result relies on
        // all output having reached the sink by then.
        OutputBuffer out(sink);
        TextEventFormat format(out);
        RecordFields fields;
        fields.read(pool.bytes(id));
        write_event(format, fields, EventPosition());
    }
    return text;
}

std::string written(const EventPool& pool, const LineStyle& style, EventId removed, EventId added) {
    std::string text;
    StringSink sink(text);
    {
        OutputBuffer out(sink);
        // Declared after the buffer, this is destroyed before it and can still write to it at that
        // point.
        ChangedLines lines(out, pool, style);
        // One removed and one added event form the smallest block in which a pair can be matched.
        lines.block({removed}, {added});
    }
    return text;
}

// The line with the spans between `open` and `close` left out and the other
// kind's markers dropped.
std::string one_side(const std::string& line, const std::string& keep_open,
                     const std::string& keep_close, const std::string& drop_open,
                     const std::string& drop_close) {
    // Keeping {+ +} and dropping [- -], the line "a[-b-]{+c+}" gives "ac": the removed span is
    // jumped over whole, while of the added one just the markers go.
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, drop_open.size(), drop_open) == 0) {
            // The search starts behind the opening marker and needs a closing one further along
            // the line.
            i = line.find(drop_close, i + drop_open.size()) + drop_close.size();
        } else if (line.compare(i, keep_open.size(), keep_open) == 0) {
            // Skipping the marker alone lets the kept words pass through the last branch byte by
            // byte.
            i += keep_open.size();
        } else if (line.compare(i, keep_close.size(), keep_close) == 0) {
            i += keep_close.size();
        } else {
            out += line[i++];
        }
    }
    return out;
}

std::string random_words(std::mt19937& rng, std::size_t count) {
    // No piece contains a bracket, brace, plus, minus or dot, so word-diff markers and the "..."
    // of a cut cannot come from the random text. Quotes, line breaks, markup and a two-byte
    // character are included on purpose, as they may need special handling when written.
    static const char* const kWords[] = {"alpha", "beta",        "x", "=", "\"", "\n", " ",
                                         "<",     "caf\xc3\xa9", "1", "2", ";",  "\t", "&amp;"};
    std::string text;
    for (std::size_t n = 0; n < count; ++n)
        text += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    return text;
}

TEST(DiffChangedLines, PlainWordDiffReadsAsEitherEvent) {
    std::mt19937 rng(20261226);
    EventPool pool;
    LineStyle style;
    style.word_diff = WordDiff::plain;
    for (int round = 0; round < 500; ++round) {
        std::string a = random_words(rng, 1 + rng() % 12), b = random_words(rng, 1 + rng() % 12);
        EventKind kind = round % 3 == 0 ? EventKind::comment : EventKind::character_data;
        EventId old_id = intern(pool, record(kind, {a}));
        EventId new_id = intern(pool, record(kind, {b}));
        // Every fourth round replaces the text events by start tags that reuse a and b as the
        // value of k. These always differ, because the attributes "gone" and "new" do.
        if (round % 4 == 1) {  // start tags: an attribute changed, one dropped, one added
            old_id = intern(pool, record(EventKind::start, {"e", "k", a, "gone", "1"}));
            new_id = intern(pool, record(EventKind::start, {"e", "k", b, "new", "2"}));
        }
        // Short random texts can coincide, which leaves no change to show.
        if (old_id == new_id) continue;
        std::string line = written(pool, style, old_id, new_id);
        // Has to end the test on failure, since pop_back on an empty string is undefined.
        ASSERT_FALSE(line.empty());
        line.pop_back();                                     // the line end
        if (line.find('\n') != std::string::npos) continue;  // written as two lines: unpaired
        // The old event is read by keeping the removed spans. The comparison works without the
        // line end because whole_line returns none.
        EXPECT_EQ(one_side(line, "[-", "-]", "{+", "+}"), whole_line(pool, old_id)) << line;
        EXPECT_EQ(one_side(line, "{+", "+}", "[-", "-]"), whole_line(pool, new_id)) << line;
    }
}

TEST(DiffChangedLines, LongPairsAreCutButNeverLonger) {
    std::mt19937 rng(20261227);
    EventPool pool;
    for (int round = 0; round < 200; ++round) {
        std::string a = random_words(rng, 200 + rng() % 400);
        std::string b = a;
        // One to three short insertions leave most of the text common to both sides. The offset is
        // in bytes, so an insertion may split the two-byte character, and the + 1 lets it fall at
        // the very end.
        for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits)
            b.insert(rng() % (b.size() + 1), random_words(rng, 1 + rng() % 3));
        EventKind kind = round % 2 ? EventKind::doctype : EventKind::character_data;
        EventId old_id = intern(pool, record(kind, {a}));
        EventId new_id = intern(pool, record(kind, {b}));
        if (old_id == new_id) continue;
        for (WordDiff mode : {WordDiff::none, WordDiff::plain, WordDiff::color}) {
            for (std::size_t context : {0u, 1u, 3u}) {
                LineStyle style;
                style.word_diff = mode;
                style.context = context;
                // Colour varies with the round and not with the mode, so each word-diff mode is
                // run both with and without it.
                style.color = round % 3 == 0;
                std::string text = written(pool, style, old_id, new_id);
                std::size_t whole =
                    whole_line(pool, old_id).size() + whole_line(pool, new_id).size();
                // The 64 bytes leave room for what the output adds to the events, such as markers
                // and line ends.
                EXPECT_LT(text.size(), whole + 64) << "round " << round;
                EXPECT_NE(text.find("..."), std::string::npos) << text;
            }
        }
    }
}

}  // namespace
