// SPDX-License-Identifier: MIT
// The second stage of the input's route: the settled encoding's decoder, and
// the block its UTF-8 is written to.
//
// Input goes through in parts of at most kChunkBytes, so the block stays
// small whatever the piece. The decoder holds the bytes of a character that
// a piece ends inside; such a piece may give no UTF-8 at all, and the next
// one completes the character.
#ifndef DVEXPXML_DECODED_INPUT_H
#define DVEXPXML_DECODED_INPUT_H

#include <memory>

#include "text_decoder.h"

namespace dvexpxml::detail {

class DecodedInput {
public:
    DecodedInput() = default;
    ~DecodedInput();
    DecodedInput(const DecodedInput&) = delete;
    DecodedInput& operator=(const DecodedInput&) = delete;

    // Most input bytes decoded in one call.
    static const int kChunkBytes = 64 * 1024;

    // Decodes from here on with `decoder`; the first `undecoded` bytes of the
    // input (a byte order mark) go on as they are. With `log_runs`, how the
    // input maps onto the UTF-8 is noted in runs() (for byte offsets in the
    // owner's input); decoding costs more then.
    void start(std::unique_ptr<TextDecoder> decoder, int undecoded, bool log_runs);
    // Whether the input is decoded.
    bool decodes() const { return m_decoder != nullptr; }

    // UTF-8 of the next part of `data` (at most kChunkBytes of it), which
    // advances past what it took; valid until the next call. With `is_final`
    // the part that takes the last byte (or, for `length` 0, the call itself)
    // ends the input: a character it cuts is written as cut.
    struct Span {
        const char* data;
        int length;
    };
    Span next(const char*& data, int& length, bool is_final);

    // How the input so far maps onto the UTF-8, when start() was asked to
    // note it; null otherwise.
    ByteRunLog* runs() { return m_log_runs ? &m_runs : nullptr; }

private:
    std::unique_ptr<TextDecoder> m_decoder;
    bool m_log_runs = false;
    ByteRunLog m_runs;
    int m_undecoded = 0;
    unsigned char* m_block = nullptr;
    std::size_t m_capacity = 0;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_DECODED_INPUT_H
