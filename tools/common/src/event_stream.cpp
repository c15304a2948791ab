// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_stream.h>

#include <algorithm>

namespace {

const unsigned kColumnBits = 21;
const std::uint32_t kColumnMask = (1u << kColumnBits) - 1;
const long kMaxAdvance = (1L << (32 - kColumnBits)) - 1;
const std::uint32_t kUnpacked = UINT32_MAX;
const unsigned kBlockBits = 10;

}  // namespace

void EventStream::append(EventId compared, EventId shown, long line, long column) {
    std::size_t index = m_compared.size();
    if ((index & ((1u << kBlockBits) - 1)) == 0) {
        m_checkpoints.push_back(static_cast<std::uint32_t>(m_last_line));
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

    long advance = line - m_last_line;
    if (advance >= 0 && advance < kMaxAdvance && column >= 0 &&
        column < static_cast<long>(kColumnMask) && line <= static_cast<long>(UINT32_MAX)) {
        m_packed.push_back(static_cast<std::uint32_t>(advance) << kColumnBits |
                           static_cast<std::uint32_t>(column));
    } else {
        m_packed.push_back(kUnpacked);
        m_unpacked.push_back(Unpacked{index, line, column});
    }
    m_last_line = line;
}

StreamPosition EventStream::position(std::size_t i) const {
    std::size_t block_start = i >> kBlockBits << kBlockBits;
    StreamPosition at;
    at.line = m_checkpoints[i >> kBlockBits];
    for (std::size_t k = block_start; k <= i; ++k) {
        std::uint32_t packed = m_packed[k];
        if (packed == kUnpacked) {
            auto found = std::lower_bound(
                m_unpacked.begin(), m_unpacked.end(), k,
                [](const Unpacked& u, std::size_t index) { return u.index < index; });
            at.line = found->line;
            at.column = found->column;
        } else {
            at.line += packed >> kColumnBits;
            at.column = packed & kColumnMask;
        }
    }
    return at;
}
