// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/position_code.h>

#include <algorithm>

namespace {

// Keeps a long run of events in compact arrays: an id per event, a second id only once one is
// shown differently, and positions as byte-coded steps from the event before. Because steps can
// only be read forwards, append() saves a checkpoint at the start of each block, and position()
// replays from there. Ordinals form a separate sequence with their own count.
const unsigned kBlockBits = 8;

}  // namespace

void EventStream::append(EventId compared, EventId shown, long line, long column) {
    std::size_t index = m_compared.size();
    // Taken before this event's step is written, so the checkpoint holds the position of the event
    // before the block. With 8 bits that happens at events 0, 256, 512.
    if ((index & ((std::size_t{1} << kBlockBits) - 1)) == 0) {
        m_checkpoints.push_back(Checkpoint{m_steps.size(), m_last_line, m_last_column});
    }
    m_compared.push_back(compared);
    if (shown != compared && !m_shown_apart) {
        // The first event shown otherwise (perhaps the very first event):
        // from here on both ids are kept.
        m_shown_apart = true;
        EventId* copy = m_shown.extend(index);
        std::copy(m_compared.data(), m_compared.data() + index, copy);
    }
    if (m_shown_apart) m_shown.push_back(shown);

    position_code::append_step(m_steps, m_last_line, m_last_column, line, column);
    m_last_line = line;
    m_last_column = column;
}

void EventStream::append_ordinal(std::size_t ordinal) {
    std::size_t start = m_numbered++;
    if ((start & 63) == 0) m_ordinal_bits.push_back(0);
    // An ordinal of 1 is told by its clear bit alone and takes no bytes, so read_ordinal() may be
    // called only where the bit is set.
    if (ordinal == 1) return;
    m_ordinal_bits[start >> 6] |= std::uint64_t{1} << (start & 63);
    // Seven bits a byte, lowest first, the high bit meaning more follow: 300 becomes 0xAC, 0x02.
    while (ordinal >= 0x80) {
        m_ordinals.push_back(static_cast<unsigned char>(ordinal | 0x80));
        ordinal >>= 7;
    }
    m_ordinals.push_back(static_cast<unsigned char>(ordinal));
}

void EventStream::drop_ordinals() {
    m_numbered = 0;
    m_ordinal_bits = PodArray<std::uint64_t>();
    m_ordinals = PodArray<unsigned char>();
}

std::size_t EventStream::read_ordinal(OrdinalCursor& at) const {
    std::size_t ordinal = 0;
    for (unsigned shift = 0;; shift += 7) {
        unsigned char byte = m_ordinals[at.byte++];
        ordinal |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return ordinal;
    }
}

StreamPosition EventStream::position(std::size_t i) const {
    const Checkpoint& block = m_checkpoints[i >> kBlockBits];
    StreamPosition at{block.line, block.column};
    const unsigned char* step = m_steps.data() + block.offset;
    // The step of event i itself is included: for i = 600 this starts at 512 and reads 89 steps.
    for (std::size_t k = i >> kBlockBits << kBlockBits; k <= i; ++k)
        step = position_code::read_step(step, at.line, at.column);
    return at;
}
