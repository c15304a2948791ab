// SPDX-License-Identifier: MIT
// Whitespace-only text that waits for its element to tell whether it is
// content or indentation.
//
// A blank met in an element that has held no text yet counts if the element
// still gets text (mixed content: "<p><b>a</b> <i>b</i> c</p>") and is
// indentation if it ends without. Until then the blank, and every event after
// it, is held here; decided events go on in document order. At
// most `window` events are held: past that the oldest pending blanks are
// taken as indentation, so memory stays bounded however long an element is.
#ifndef DVEXPXML_TOOLS_HELD_BLANKS_H
#define DVEXPXML_TOOLS_HELD_BLANKS_H

#include <dvexpxml_tools/pod_array.h>
#include <dvexpxml_tools/stream_reader.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A sink in front of another: events pass through at once while no blank
// waits, and in document order once the blanks before them are decided.
class HeldBlanks final : public UndecidedSink {
public:
    // Events held at most when none is given: enough for the inline elements
    // before a paragraph's first word, and small enough to stay in cache.
    static const std::size_t kDefaultWindow = 255;

    // Hands decided events to `sink`.
    explicit HeldBlanks(EventSink& sink, std::size_t window = kDefaultWindow);

    // An event that counts: passed on now, or after the blanks held before it.
    void event(std::string_view compared, std::string_view shown, long line, long column) override;
    // A blank's record, in the element open at `depth` (1: the root), which
    // has held no text yet.
    void blank(std::string_view record, long line, long column, std::size_t depth) override;
    // The element open at `depth` has text: its pending blanks count.
    void text_in(std::size_t depth) override;
    // The element open at `depth` ends: its pending blanks are indentation.
    void ended(std::size_t depth) override;
    // The document ends: what still waits is indentation.
    void finish() override;

private:
    enum class State : std::uint8_t { counts, pending, dropped };
    // A held event; its records lie one after the other in m_bytes.
    struct Held {
        std::size_t offset = 0;  // of the compared record in m_bytes
        std::size_t compared_length = 0;
        std::size_t shown_length = 0;  // the shown record follows it unless `same`
        bool same = true;              // shown as compared
        long line = 0, column = 0;
        State state = State::counts;
    };
    struct Pending {
        std::size_t depth;    // of the element the blank stands in
        std::uint64_t index;  // of its Held entry, counted since the first event
    };

    // The entry of event `index` (held now), and the front one.
    Held& at(std::uint64_t index) {
        return m_ring[static_cast<std::size_t>(m_head + (index - m_first)) & m_mask];
    }
    Held& front() { return m_ring[m_head]; }
    // A new entry at the back, its records copied in.
    Held& push(std::string_view compared, std::string_view shown);
    // Drops the bytes of the entries released, when they are many.
    void compact();
    void pop_front();
    // Decides the pending blanks of `depth` at the back of m_pending.
    void decide_innermost(std::size_t depth, State state);
    // Passes on the decided events at the front.
    void release();
    // Past the window, decides the oldest pending blanks (ring room: window + 1).
    void bound_the_wait();
    bool has_pending() const { return m_pending_head != m_pending.size(); }
    // Forgets the pending blanks decided at either end.
    void pop_pending_front();
    void pop_pending_back();

    EventSink& m_sink;
    std::size_t m_window;
    std::vector<Held> m_ring;        // the held events, from m_head on, reused
    PodArray<char> m_bytes;          // their records, from the front entry's on
    std::size_t m_mask;              // m_ring.size() - 1 (a power of two)
    std::size_t m_head = 0;          // where the front entry lies
    std::size_t m_count = 0;         // entries held
    std::vector<Pending> m_pending;  // from m_pending_head on: in document order,
    std::size_t m_pending_head = 0;  // depths never decreasing
    std::uint64_t m_first = 0;       // index of the front entry
};

#endif  // DVEXPXML_TOOLS_HELD_BLANKS_H
