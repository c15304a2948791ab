// SPDX-License-Identifier: MIT
#include "jsonl_change_members.h"

#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/field_escape.h>
#include <dvexpxml_tools/inline_diff.h>

#include <algorithm>
#include <cstring>

namespace {

// `end` is exclusive: [4,7] covers bytes 4, 5 and 6.
void range(OutputBuffer& out, std::size_t begin, std::size_t end) {
    out.put('[');
    out.append_number(static_cast<long>(begin));
    out.put(',');
    out.append_number(static_cast<long>(end));
    out.put(']');
}

// The ranges of one side of a field: each edit's, or the whole value of an
// attribute the other tag lacks; null for an attribute this tag lacks.
void ranges(OutputBuffer& out, const FieldChange& field, const char* value, bool old_side) {
    if (value == nullptr) {
        out.append("null", 4);
        return;
    }
    out.put('[');
    // With the other side null, the whole value is one range, [0,5] for "title". The loop below
    // puts no comma after it, so this relies on such a field having no edits.
    if (field.old_value == nullptr || field.new_value == nullptr) range(out, 0, std::strlen(value));
    for (std::size_t k = 0; k < field.edits.size(); ++k) {
        if (k != 0) out.put(',');
        const TextEdit& e = field.edits[k];
        if (old_side) {
            range(out, e.old_begin, e.old_end);
        } else {
            range(out, e.new_begin, e.new_end);
        }
    }
    out.put(']');
}

void changed_field(OutputBuffer& out, const FieldChange& field) {
    // Indexed by the value of Role, so the order here must match that of its enumerators.
    static const char* const kRoles[] = {"text", "target", "data"};
    if (field.role == FieldChange::Role::attribute) {
        out.append("{\"attribute\":", 13);
        write_quoted_json(out, field.name);
    } else {
        out.append("{\"field\":\"", 10);
        out.append(kRoles[static_cast<int>(field.role)]);
        out.put('"');
    }
    out.append(",\"file1\":", 9);
    ranges(out, field, field.old_value, true);
    out.append(",\"file2\":", 9);
    ranges(out, field, field.new_value, false);
    out.put('}');
}

void pair(OutputBuffer& out, const EventPair& found) {
    out.append("{\"removed\":", 11);
    out.append_number(static_cast<long>(found.removed));
    out.append(",\"added\":", 9);
    out.append_number(static_cast<long>(found.added));
    out.append(",\"fields\":[", 11);
    bool first = true;
    for (const FieldChange& field : found.fields) {
        // Unchanged fields are left out, which is why the comma depends on a flag and not on the
        // position in the list.
        if (!field.changed()) continue;
        if (!first) out.put(',');
        first = false;
        changed_field(out, field);
    }
    out.append("]}", 2);
}

// One entry of "moved", opening the array before the first.
void move_entry(OutputBuffer& out, bool& any, const char* side, std::size_t at, std::size_t events,
                const char* partner, const PlaceWriter& place, const EventStream& partner_stream,
                std::size_t partner_index, bool in_set) {
    // `any` is shared by all entries of one change: the first entry opens the array, later ones
    // only add a comma, and JsonlMoves::write closes it if it was opened.
    out.append(any ? ",{" : ",\"moved\":[{");
    any = true;
    out.append(side);
    out.append_number(static_cast<long>(at));
    out.append(",\"events\":", 10);
    out.append_number(static_cast<long>(events));
    out.append(partner);
    place(partner_stream, partner_index);
    out.append(in_set ? ",\"in_set\":true}" : ",\"in_set\":false}");
}

}  // namespace

// Decodes both sides of the block into fields, lets pair_changed_events match them, and writes the
// pairs it finds. The member starts with a comma, so the caller's object must already hold another
// member.
void write_jsonl_pairs(OutputBuffer& out, const ComparedDocuments& docs, const ChangeBlock& block) {
    // One side over the limit is enough to leave "pairs" out; this is tested before any event is
    // decoded, which bounds the work and memory spent on a large change.
    if (block.old_end - block.old_begin > kMostPairedEvents ||
        block.new_end - block.new_begin > kMostPairedEvents)
        return;
    std::vector<RecordFields> old_events(block.old_end - block.old_begin);
    std::vector<RecordFields> new_events(block.new_end - block.new_begin);
    for (std::size_t i = 0; i < old_events.size(); ++i)
        old_events[i].read(docs.pool.bytes(docs.old_stream.shown(block.old_begin + i)));
    for (std::size_t j = 0; j < new_events.size(); ++j)
        new_events[j].read(docs.pool.bytes(docs.new_stream.shown(block.new_begin + j)));
    // The matcher sees only these two vectors and no block offsets, so the event numbers in a pair
    // count from the start of the block's side: 0 is its first event.
    std::vector<EventPair> found = pair_changed_events(old_events, new_events);
    // Returning before the array is opened leaves the member out instead of writing an empty one.
    if (found.empty()) return;
    out.append(",\"pairs\":[", 10);
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (k != 0) out.put(',');
        pair(out, found[k]);
    }
    out.put(']');
}

// Keeps pointers into `moves`, so that vector must outlive this object and stay unchanged. Moves
// with a parent are dropped, so a move nested in another gets no entry of its own.
JsonlMoves::JsonlMoves(const std::vector<MovedElement>& moves) {
    for (const MovedElement& move : moves) {
        if (move.parent == kNoMove) m_by_old.push_back(&move);
    }
    // Both lists hold the same moves, each sorted by its own stream's positions, because a move's
    // place in one file says nothing of its place in the other. The binary searches in write need
    // these orders.
    m_by_new = m_by_old;
    std::sort(m_by_old.begin(), m_by_old.end(), [](const MovedElement* a, const MovedElement* b) {
        return a->old_begin < b->old_begin;
    });
    std::sort(m_by_new.begin(), m_by_new.end(), [](const MovedElement* a, const MovedElement* b) {
        return a->new_begin < b->new_begin;
    });
}

// Looks up the block's old range among the moves by old position, then its new range among those
// by new position. An element moved from one change to another is thus reported in both, each time
// with the place of its partner in the other file.
void JsonlMoves::write(OutputBuffer& out, const ComparedDocuments& docs, const ChangeBlock& block,
                       const PlaceWriter& place) const {
    bool any = false;
    auto by_old =
        std::lower_bound(m_by_old.begin(), m_by_old.end(), block.old_begin,
                         [](const MovedElement* m, std::size_t at) { return m->old_begin < at; });
    // Takes the moves that lie wholly inside the block and stops at the first that ends beyond it;
    // this relies on the kept moves not overlapping, so that their ends rise with their begins.
    for (; by_old != m_by_old.end() && (*by_old)->old_end <= block.old_end; ++by_old) {
        const MovedElement& move = **by_old;
        // Positions are relative to the block: a move of old events 12 to 16 (exclusive) in a
        // block that begins at 10 gives "removed":2 and "events":4.
        move_entry(out, any, "\"removed\":", move.old_begin - block.old_begin,
                   move.old_end - move.old_begin, ",\"file2\":", place, docs.new_stream,
                   move.new_begin, move.in_set);
    }
    auto by_new =
        std::lower_bound(m_by_new.begin(), m_by_new.end(), block.new_begin,
                         [](const MovedElement* m, std::size_t at) { return m->new_begin < at; });
    for (; by_new != m_by_new.end() && (*by_new)->new_end <= block.new_end; ++by_new) {
        const MovedElement& move = **by_new;
        move_entry(out, any, "\"added\":", move.new_begin - block.new_begin,
                   move.new_end - move.new_begin, ",\"file1\":", place, docs.old_stream,
                   move.old_begin, move.in_set);
    }
    // With no entry the array was never opened, so nothing is written at all.
    if (any) out.put(']');
}
