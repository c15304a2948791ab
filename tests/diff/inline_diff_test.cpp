// SPDX-License-Identifier: MIT
// The diff inside a pair of events: words split at blanks and XML
// punctuation, the edits exact, events paired by kind and name, attributes
// compared by name.
#include <dvexpxml_tools/inline_diff.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The text the edits make of `old_text`, taking added bytes from `new_text`.
std::string apply(const std::string& old_text, const std::string& new_text,
                  const std::vector<TextEdit>& edits) {
    std::string out;
    std::size_t at = 0;
    for (const TextEdit& e : edits) {
        // Copies the unchanged run before the edit. The edits must be in ascending order and must
        // not overlap, or the unsigned subtraction would wrap round and copy too much.
        out += old_text.substr(at, e.old_begin - at);
        out += new_text.substr(e.new_begin, e.new_end - e.new_begin);
        at = e.old_end;
    }
    // What follows the last edit is unchanged; without edits this is the whole old text.
    return out + old_text.substr(at);
}

// "[-old-]{+new+}" of each edit, the rest as it is.
std::string marked(const std::string& old_text, const std::string& new_text,
                   const std::vector<TextEdit>& edits) {
    std::string out;
    std::size_t at = 0;
    for (const TextEdit& e : edits) {
        out += old_text.substr(at, e.old_begin - at);
        // An edit may be empty on one side, and that side's brackets are then left out: a pure
        // insertion shows only {+...+}.
        if (e.old_end > e.old_begin)
            out += "[-" + old_text.substr(e.old_begin, e.old_end - e.old_begin) + "-]";
        if (e.new_end > e.new_begin)
            out += "{+" + new_text.substr(e.new_begin, e.new_end - e.new_begin) + "+}";
        at = e.old_end;
    }
    return out + old_text.substr(at);
}

struct WordCase {
    const char* old_text;
    const char* new_text;
    const char* expected;  // as marked() writes it
};

// The cases fix what a word is. A run of blanks is one word, so one blank becoming two replaces
// the run. A punctuation sign stands alone, so "<" to "<=" only adds "=". A dot does not split but
// a slash does, so "file.xml" changes whole. The bytes of a two-byte character stay within their
// word.
const WordCase kWordCases[] = {
    {"Hello world again", "Hello there again", "Hello [-world-]{+there+} again"},
    {"same", "same", "same"},
    {"x < y", "x <= y", "x <{+=+} y"},
    {"", "new", "{+new+}"},
    {"old", "", "[-old-]"},
    {"a=1;b=2", "a=1;b=3", "a=1;b=[-2-]{+3+}"},
    {"path/to/file.xml", "path/to/other.xml", "path/to/[-file.xml-]{+other.xml+}"},
    {"caf\xc3\xa9 noir", "caf\xc3\xa9 blanc", "caf\xc3\xa9 [-noir-]{+blanc+}"},
    {"one two three", "one  two three", "one[- -]{+  +}two three"},
    {"line 1\nline 2 oks\nline 3", "line 1\nline 2 CHANGED\nline 3",
     "line 1\nline 2 [-oks-]{+CHANGED+}\nline 3"},
    {"<a href=\"x\">", "<a href=\"y\">", "<a href=\"[-x-]{+y+}\">"},
};

TEST(DiffInline, WordEditsMarkTheChangedWordsAndRebuildTheNewText) {
    for (const WordCase& c : kWordCases) {
        std::vector<TextEdit> edits = diff_words(c.old_text, c.new_text);
        EXPECT_EQ(marked(c.old_text, c.new_text, edits), c.expected) << c.old_text;
        // The marked form alone would not show that the offsets also fit the new text; rebuilding
        // it from them does.
        EXPECT_EQ(apply(c.old_text, c.new_text, edits), c.new_text) << c.old_text;
    }
}

// A random text of words, blanks, punctuation and two-byte characters.
std::string random_text(std::mt19937& rng) {
    static const char* const kPieces[] = {"a", "bc",       " ",    "\n", "=", "\"", "<",
                                          "/", "\xc3\xa9", "word", "\t", ";", "12", "&amp;"};
    std::string text;
    // Between 0 and 23 pieces, so empty texts come up as well.
    for (std::size_t n = rng() % 24; n > 0; --n)
        text += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    return text;
}

// Whether `at` lies between two words of `text` (or at an end).
bool at_word_boundary(const std::string& text, std::size_t at) {
    if (at == 0 || at == text.size()) return true;
    // A plain byte is neither a blank nor one of the listed punctuation signs. Bytes of two-byte
    // characters are plain, so a cut inside one is no boundary.
    auto plain = [](unsigned char c) {
        return c != ' ' && c != '\t' && c != '\n' && c != '\r' &&
               std::string("<>&;=\"'/!?[](),:#").find(static_cast<char>(c)) == std::string::npos;
    };
    // Only a place between two plain bytes is refused. A place within a run of blanks passes here,
    // although diff_words() keeps such a run together.
    return !(plain(text[at - 1]) && plain(text[at]));
}

TEST(DiffInline, RandomTextsAreRebuiltFromWholeWords) {
    // The fixed seed gives the same texts in each run, so a failing round can be repeated.
    std::mt19937 rng(20261226);
    for (int round = 0; round < 2000; ++round) {
        std::string a = random_text(rng), b = random_text(rng);
        // In about half the rounds the new text begins with the whole old one and ends with its
        // first half, so that long equal runs occur. Halving may split a two-byte character, which
        // tries incomplete UTF-8 too.
        if (rng() % 2) b = a + random_text(rng) + a.substr(0, a.size() / 2);
        std::vector<TextEdit> edits = diff_words(a, b);
        ASSERT_EQ(apply(a, b, edits), b) << "[" << a << "] [" << b << "]";
        // Where the previous edit ended in each text. The checks below hold the edits to ascending
        // order, equal lengths of the unchanged runs between them, and at least one non-empty side
        // each.
        std::size_t old_at = 0, new_at = 0;
        for (const TextEdit& e : edits) {
            EXPECT_LE(old_at, e.old_begin);
            EXPECT_LE(new_at, e.new_begin);
            EXPECT_EQ(e.old_begin - old_at, e.new_begin - new_at);  // equal runs between
            EXPECT_TRUE(at_word_boundary(a, e.old_begin) && at_word_boundary(a, e.old_end));
            EXPECT_TRUE(at_word_boundary(b, e.new_begin) && at_word_boundary(b, e.new_end));
            EXPECT_TRUE(e.old_begin < e.old_end || e.new_begin < e.new_end);
            old_at = e.old_end;
            new_at = e.new_end;
        }
        // No edits exactly when the texts are equal: equal texts must not give needless edits.
        EXPECT_EQ(edits.empty(), a == b);
    }
}

// A record as the pool holds it: the kind byte, then NUL-ended fields.
std::string record(EventKind kind, const std::vector<std::string>& fields) {
    std::string bytes(1, static_cast<char>(kind));
    // The NUL is appended as a character of the string, so it counts in size() and an empty field
    // still takes one byte.
    for (const std::string& field : fields) bytes += field + '\0';
    return bytes;
}

// The bytes are passed as pointer and length. In these tests the record is a named string or an
// element of a vector that lives as long as the results are used.
RecordFields fields_of(const std::string& bytes) {
    RecordFields fields;
    fields.read(EventBytes{bytes.data(), bytes.size()});
    return fields;
}

// Two events given by kind and fields, and whether events_pair() must accept them.
struct PairCase {
    EventKind old_kind;
    std::vector<std::string> old_fields;
    EventKind new_kind;
    std::vector<std::string> new_fields;
    bool pairs;
};

TEST(DiffInline, EventsPairByKindAndElementName) {
    // Text, comments, doctypes and processing instructions pair whatever they contain, even with
    // another target. Start tags need the same element name, while their attributes may differ.
    // Equal contents do not help where the kinds differ, as with text and CDATA, and XML
    // declarations do not pair although both hold a version.
    const PairCase cases[] = {
        {EventKind::character_data, {"a"}, EventKind::character_data, {"b"}, true},
        {EventKind::character_data, {"a"}, EventKind::cdata, {"a"}, false},
        {EventKind::comment, {"a"}, EventKind::comment, {"b"}, true},
        {EventKind::doctype, {"<!DOCTYPE a>"}, EventKind::doctype, {"<!DOCTYPE b>"}, true},
        {EventKind::pi, {"t", "a"}, EventKind::pi, {"u", "a"}, true},
        {EventKind::start, {"p", "a", "1"}, EventKind::start, {"p", "a", "2"}, true},
        {EventKind::start, {"p"}, EventKind::start, {"q"}, false},
        {EventKind::end, {"p"}, EventKind::end, {"q"}, false},
        {EventKind::xmldecl, {"version", "1.0"}, EventKind::xmldecl, {"version", "1.1"}, false},
    };
    for (const PairCase& c : cases) {
        std::string a = record(c.old_kind, c.old_fields), b = record(c.new_kind, c.new_fields);
        EXPECT_EQ(events_pair(fields_of(a), fields_of(b)), c.pairs) << c.old_fields[0];
    }
}

TEST(DiffInline, StartTagAttributesAreComparedByName) {
    std::string a = record(EventKind::start, {"p", "id", "1", "class", "a b", "gone", "x"});
    std::string b = record(EventKind::start, {"p", "class", "a c", "id", "1", "new", "y"});
    std::vector<FieldChange> fields = compare_fields(fields_of(a), fields_of(b));
    // The old tag's attributes come first in their own order, then those found only in the new
    // tag: id, class, gone, new.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_STREQ(fields[0].name, "id");
    // An attribute that only moved is still listed, but as unchanged.
    EXPECT_FALSE(fields[0].changed());
    EXPECT_STREQ(fields[1].name, "class");
    EXPECT_EQ(marked(fields[1].old_value, fields[1].new_value, fields[1].edits), "a [-b-]{+c+}");
    EXPECT_STREQ(fields[2].name, "gone");
    // A null value means that side lacks the attribute, which keeps it apart from one whose value
    // is empty.
    EXPECT_EQ(fields[2].new_value, nullptr);
    EXPECT_STREQ(fields[3].name, "new");
    EXPECT_EQ(fields[3].old_value, nullptr);
}

TEST(DiffInline, AttributesInAnotherOrderAloneGiveNoFields) {
    std::string a = record(EventKind::start, {"p", "a", "1", "b", "2"});
    std::string b = record(EventKind::start, {"p", "b", "2", "a", "1"});
    // The values agree name by name, so the result is empty and not a list of unchanged fields.
    EXPECT_TRUE(compare_fields(fields_of(a), fields_of(b)).empty());
    std::string c = record(EventKind::start, {"p", "a", "1", "b", "2"});
    // Two events with the very same bytes give no pair either.
    EXPECT_TRUE(pair_changed_events({fields_of(a)}, {fields_of(c)}).empty());
}

TEST(DiffInline, PairsKeepTheOrderOfBothLists) {
    std::vector<std::string> old_records = {
        record(EventKind::start, {"a"}), record(EventKind::character_data, {"one"}),
        record(EventKind::end, {"a"}), record(EventKind::comment, {"c1"})};
    std::vector<std::string> new_records = {record(EventKind::comment, {"c2"}),
                                            record(EventKind::character_data, {"two"})};
    std::vector<RecordFields> old_events, new_events;
    for (const std::string& r : old_records) old_events.push_back(fields_of(r));
    for (const std::string& r : new_records) new_events.push_back(fields_of(r));
    std::vector<EventPair> pairs = pair_changed_events(old_events, new_events);
    // The text pairs with the text; the comment after it cannot pair with the
    // comment before it in the other list.
    ASSERT_EQ(pairs.size(), 1u);
    // These are positions in the two lists, not counts: old event 1 is the text "one" and new
    // event 1 the text "two".
    EXPECT_EQ(pairs[0].removed, 1u);
    EXPECT_EQ(pairs[0].added, 1u);
}

}  // namespace
