// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/inline_diff.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// How far past the last paired added event a removed one looks for its pair.
const std::size_t kPairingWindow = 64;

// These four characters are the whole of XML's white space, so a no-break space, for one, counts
// as part of a word.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// strchr also finds the terminating null of its string, so this answers true for '\0'. Callers
// have to rule that character out first, as split_words() does in both places.
bool is_punctuation(char c) { return std::strchr("<>&;=\"'/!?[](),:#", c) != nullptr; }

// The words of `text`, as views into it.
std::vector<std::string_view> split_words(std::string_view text) {
    // The words cover the text without gaps: joined in order they give it back, blanks included.
    // offset_of() relies on this. For example, "x = 10" becomes "x", " ", "=", " ", "10".
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        char c = text[i];
        // A run of blanks is one word, so a change of indentation shows up as a single replaced
        // word.
        if (is_blank(c)) {
            while (i < text.size() && is_blank(text[i])) ++i;
        } else if (c != '\0' && is_punctuation(c)) {
            // Each punctuation character stands alone, so "<<" is two words and one of them can
            // change without the other.
            ++i;
        } else {
            // The null test must match the one in the branch above. Without it a '\0' would reach
            // this loop and stop it at once, adding empty words for ever. Bytes of a multi-byte
            // UTF-8 character match neither test, so no character is split.
            while (i < text.size() && !is_blank(text[i]) &&
                   (text[i] == '\0' || !is_punctuation(text[i])))
                ++i;
        }
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Numbers the words of both texts so that equal words get equal ids, and
// notes which text holds each.
class WordIds {
public:
    // `side` is a bit, 1 for the old text and 2 for the new. Ids run from 0 in order of first
    // appearance and index m_sides. The map is keyed by views, so both texts must outlive this
    // object.
    std::vector<EventId> number(const std::vector<std::string_view>& words, unsigned side) {
        std::vector<EventId> ids;
        ids.reserve(words.size());
        for (std::string_view word : words) {
            // The size of m_sides is the next free id; emplace ignores it when the word is already
            // known and returns the existing entry.
            auto found = m_ids.emplace(word, static_cast<EventId>(m_sides.size()));
            if (found.second) m_sides.push_back(0);
            m_sides[found.first->second] |= side;
            ids.push_back(found.first->second);
        }
        return ids;
    }
    // Meaningful only once both texts have been numbered, since 3 is both side bits together.
    bool in_both(EventId id) const { return m_sides[id] == 3; }

private:
    std::unordered_map<std::string_view, EventId> m_ids;
    std::vector<unsigned char> m_sides;
};

// Byte offset where word `index` begins (the text's length past the end).
std::size_t offset_of(const std::vector<std::string_view>& words, std::string_view text,
                      std::size_t index) {
    // Because words adjoin, the start of word `index` is also the end of the word before it, so
    // this serves for both ends of a block.
    return index < words.size() ? static_cast<std::size_t>(words[index].data() - text.data())
                                : text.size();
}

// Which kinds of pair a record belongs to; records of different classes never pair.
enum class PairClass { none, text, pi, start };

PairClass pair_class(const RecordFields& event) {
    switch (event.kind()) {
        case EventKind::character_data:
        case EventKind::cdata:
        case EventKind::comment:
        case EventKind::doctype:
            return PairClass::text;
        case EventKind::pi:
            return PairClass::pi;
        case EventKind::start:
            return PairClass::start;
        default:
            return PairClass::none;
    }
}

FieldChange compare_one(FieldChange::Role role, const char* old_value, const char* new_value) {
    FieldChange change;
    change.role = role;
    change.old_value = old_value;
    change.new_value = new_value;
    // Equal values keep an empty edit list, yet the field is still returned so that it can be
    // shown whole.
    if (std::strcmp(old_value, new_value) != 0) change.edits = diff_words(old_value, new_value);
    return change;
}

// The value of attribute `name` in a start tag, null when it has none.
const char* attribute_value(const RecordFields& tag, const char* name) {
    // Field 0 is the tag's name; attributes follow as name and value at 1 and 2, 3 and 4, and so
    // on.
    for (std::size_t i = 1; i + 1 < tag.count(); i += 2) {
        if (std::strcmp(tag[i], name) == 0) return tag[i + 1];
    }
    return nullptr;
}

// Lists the old tag's attributes in their order, then those only the new tag has. Unchanged ones
// are included as long as at least one differs.
std::vector<FieldChange> compare_attributes(const RecordFields& old_tag,
                                            const RecordFields& new_tag) {
    std::vector<FieldChange> fields;
    bool any_changed = false;
    for (std::size_t i = 1; i + 1 < old_tag.count(); i += 2) {
        const char* new_value = attribute_value(new_tag, old_tag[i]);
        FieldChange field;
        if (new_value != nullptr) {
            field = compare_one(FieldChange::Role::attribute, old_tag[i + 1], new_value);
        } else {
            field.role = FieldChange::Role::attribute;
            field.old_value = old_tag[i + 1];
        }
        field.name = old_tag[i];
        any_changed = any_changed || field.changed();
        fields.push_back(std::move(field));
    }
    for (std::size_t i = 1; i + 1 < new_tag.count(); i += 2) {
        // Attributes present in both tags were already compared in the first loop.
        if (attribute_value(old_tag, new_tag[i]) != nullptr) continue;
        FieldChange field;
        field.role = FieldChange::Role::attribute;
        field.name = new_tag[i];
        field.new_value = new_tag[i + 1];
        any_changed = true;
        fields.push_back(std::move(field));
    }
    // An empty list makes pair_changed_events() drop the pair.
    if (!any_changed) fields.clear();  // only the order differs
    return fields;
}

}  // namespace

// Edits are byte offsets into the two texts. For "x=10" and "x=25" the ids are 0 1 2 and 0 1 3, so
// only the last word differs and the one edit spans bytes 2 to 4 on both sides.
std::vector<TextEdit> diff_words(std::string_view old_text, std::string_view new_text) {
    std::vector<TextEdit> edits;
    if (old_text == new_text) return edits;
    std::vector<std::string_view> old_words = split_words(old_text);
    std::vector<std::string_view> new_words = split_words(new_text);
    WordIds numbering;
    std::vector<EventId> a = numbering.number(old_words, 1);
    std::vector<EventId> b = numbering.number(new_words, 2);
    // Both texts must be numbered before this call, as the callback asks whether a word occurs in
    // each of them.
    ChangeFlags flags = diff_events(
        a.data(), a.size(), b.data(), b.size(),
        [&numbering](EventId id) { return numbering.in_both(id); }, DiffSearch::bounded);
    for (const ChangeBlock& block : change_blocks(flags)) {
        edits.push_back(TextEdit{offset_of(old_words, old_text, block.old_begin),
                                 offset_of(old_words, old_text, block.old_end),
                                 offset_of(new_words, new_text, block.new_begin),
                                 offset_of(new_words, new_text, block.new_end)});
    }
    return edits;
}

bool events_pair(const RecordFields& old_event, const RecordFields& new_event) {
    PairClass kind = pair_class(old_event);
    if (kind == PairClass::none || kind != pair_class(new_event)) return false;
    // Sharing a class is not enough for text: a comment pairs with a comment, not with a CDATA
    // section.
    if (kind == PairClass::text) return old_event.kind() == new_event.kind();
    // Start tags pair by element name alone; differing attributes are left to compare_fields().
    // Processing instructions pair even when their targets differ.
    if (kind == PairClass::start) return std::strcmp(old_event[0], new_event[0]) == 0;
    return true;
}

// Expects two events that events_pair() accepts: only the old one's class is looked at, and the
// same fields are then read from both.
std::vector<FieldChange> compare_fields(const RecordFields& old_event,
                                        const RecordFields& new_event) {
    std::vector<FieldChange> fields;
    switch (pair_class(old_event)) {
        case PairClass::text:
            fields.push_back(compare_one(FieldChange::Role::text, old_event[0], new_event[0]));
            break;
        case PairClass::pi:
            fields.push_back(compare_one(FieldChange::Role::target, old_event[0], new_event[0]));
            fields.push_back(compare_one(FieldChange::Role::data, old_event[1], new_event[1]));
            break;
        case PairClass::start:
            fields = compare_attributes(old_event, new_event);
            break;
        case PairClass::none:
            break;
    }
    return fields;
}

// Greedy and in order: each old event takes the first new one it can pair with, and the search
// resumes after it, so pairs never cross.
std::vector<std::size_t> pair_events(const std::vector<RecordFields>& old_events,
                                     const std::vector<RecordFields>& new_events) {
    std::vector<std::size_t> partner(old_events.size(), kUnpaired);
    std::size_t next_new = 0;
    for (std::size_t i = 0; i < old_events.size() && next_new < new_events.size(); ++i) {
        // With next_new at 10 and 200 new events, candidates are 10 to 73. An old event that finds
        // none leaves next_new alone, so the following one searches the same window.
        std::size_t last = std::min(new_events.size(), next_new + kPairingWindow);
        for (std::size_t j = next_new; j < last; ++j) {
            if (events_pair(old_events[i], new_events[j])) {
                partner[i] = j;
                next_new = j + 1;
                break;
            }
        }
    }
    return partner;
}

std::vector<EventPair> pair_changed_events(const std::vector<RecordFields>& old_events,
                                           const std::vector<RecordFields>& new_events) {
    std::vector<EventPair> pairs;
    std::vector<std::size_t> partner = pair_events(old_events, new_events);
    for (std::size_t i = 0; i < partner.size(); ++i) {
        if (partner[i] == kUnpaired) continue;
        std::vector<FieldChange> fields = compare_fields(old_events[i], new_events[partner[i]]);
        // Only start tags can come back empty here; text and processing instructions yield their
        // fields even when equal.
        if (!fields.empty()) pairs.push_back(EventPair{i, partner[i], std::move(fields)});
    }
    return pairs;
}
