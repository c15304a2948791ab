// SPDX-License-Identifier: MIT
// DecodedInput: input through the decoder, one bounded part at a time.
#include "decoded_input.h"

#include <cstdlib>

#include "xml_block.h"

namespace dvexpxml::detail {

DecodedInput::~DecodedInput() { std::free(m_block); }

void DecodedInput::start(std::unique_ptr<TextDecoder> decoder, int undecoded, bool log_runs) {
    m_decoder = std::move(decoder);
    m_undecoded = undecoded;
    m_log_runs = log_runs;
}

DecodedInput::Span DecodedInput::next(const char*& data, int& length, bool is_final) {
    // This span points into the caller's data, not m_block, and the call returns without decoding
    // the rest. With 3 bytes undecoded and a piece of 2, both pass and 1 is left for the next
    // call.
    if (m_undecoded > 0 && length > 0) {
        const int taken = length < m_undecoded ? length : m_undecoded;
        const Span as_is = {data, taken};
        m_undecoded -= taken;
        if (m_log_runs) {
            for (int i = 0; i < taken; ++i) m_runs.note(1, 1);
        }
        data += taken;
        length -= taken;
        return as_is;
    }
    const int taken = length < kChunkBytes ? length : kChunkBytes;
    // Bytes held from earlier pieces count too, since their output may come out in this call;
    // decode() is given no capacity to check against.
    const std::size_t room =
        TextDecoder::kMaxOutputPerByte * (m_decoder->held() + static_cast<std::size_t>(taken)) +
        TextDecoder::kOutputSlack;
    // Earlier output need not be kept, so the old block is freed before the larger one is
    // allocated.
    if (room > m_capacity) {
        std::free(m_block);
        m_block = nullptr;
        m_block = static_cast<unsigned char*>(grow_or_exit(nullptr, room));
        m_capacity = room;
    }
    // A final piece of 100000 bytes takes two calls: 65536 with last false, then 34464 with last
    // true.
    const bool last = is_final && taken == length;
    const std::size_t written =
        m_decoder->decode(reinterpret_cast<const unsigned char*>(data),
                          static_cast<std::size_t>(taken), last, m_block, runs());
    if (taken > 0) data += taken;
    length -= taken;
    return {reinterpret_cast<const char*>(m_block), static_cast<int>(written)};
}

}  // namespace dvexpxml::detail
