// SPDX-License-Identifier: MIT
// What changed inside a removed event and an added event of the same kind:
// the words of each field compared, so that a writer shows the changed spans
// and leaves the rest of a long event out.
//
// Words are runs of blanks, single bytes of XML punctuation (< > & ; = " ' /
// ! ? [ ] ( ) , : and #), or runs of other bytes, so a change never cuts a
// UTF-8 sequence and "oks" in "a oks b" is one word.
#ifndef DVEXPXML_TOOLS_INLINE_DIFF_H
#define DVEXPXML_TOOLS_INLINE_DIFF_H

#include <dvexpxml_tools/event_record.h>

#include <cstddef>
#include <string_view>
#include <vector>

// Old bytes [old_begin, old_end) replaced by new bytes [new_begin, new_end);
// the bytes between two edits are equal in both texts.
struct TextEdit {
    std::size_t old_begin, old_end;  // removed bytes of the old text
    std::size_t new_begin, new_end;  // added bytes of the new text
};

// The word edits that turn `old_text` into `new_text`; empty when equal.
std::vector<TextEdit> diff_words(std::string_view old_text, std::string_view new_text);

// One field of a pair of events, compared.
struct FieldChange {
    // Which field it is.
    enum class Role {
        text,      // the text of char, cdata, comment, doctype
        target,    // a processing instruction's target
        data,      // a processing instruction's data
        attribute  // an attribute of a start tag, named by `name`
    };
    Role role = Role::text;           // which field
    const char* name = nullptr;       // attribute: its name
    const char* old_value = nullptr;  // null: an attribute only the new tag has
    const char* new_value = nullptr;  // null: an attribute only the old tag has
    std::vector<TextEdit> edits;      // word edits; empty when the values are equal
    // Whether the field differs at all.
    bool changed() const { return old_value == nullptr || new_value == nullptr || !edits.empty(); }
};

// Whether a removed event and an added event are of a kind that pairs: both
// texts of one kind (char, cdata, comment, doctype), both processing
// instructions, or both start tags of one name.
bool events_pair(const RecordFields& old_event, const RecordFields& new_event);

// The fields of a pair (events_pair() true), compared. A start tag's
// attributes come in the old tag's order, then those only the new one has.
// Empty when nothing but the order of attributes differs: such a pair is
// shown whole.
std::vector<FieldChange> compare_fields(const RecordFields& old_event,
                                        const RecordFields& new_event);

// The removed events of a block paired with its added events: for each
// removed event in order, the added event it pairs with (`kUnpaired` when
// none); pairs keep the order of both lists. `old_events` and `new_events`
// hold the records' fields.
constexpr std::size_t kUnpaired = static_cast<std::size_t>(-1);
std::vector<std::size_t> pair_events(const std::vector<RecordFields>& old_events,
                                     const std::vector<RecordFields>& new_events);

// A removed event and the added event it pairs with, and their fields compared.
struct EventPair {
    std::size_t removed;              // index in the removed events
    std::size_t added;                // index in the added events
    std::vector<FieldChange> fields;  // compare_fields() of the two, never empty
};

// A block that removes or adds more events than this is a rewrite, not an
// edit: its events are not paired (and not read to be paired).
constexpr std::size_t kMostPairedEvents = 65536;

// The pairs of a block (pair_events()) whose fields show a change, in order.
std::vector<EventPair> pair_changed_events(const std::vector<RecordFields>& old_events,
                                           const std::vector<RecordFields>& new_events);

#endif  // DVEXPXML_TOOLS_INLINE_DIFF_H
