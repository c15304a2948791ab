// SPDX-License-Identifier: MIT
// SequenceDecoder: the part of a TextDecoder that every multibyte encoding
// shares, holding the bytes of a sequence that a piece cuts.
//
// `Encoding` (the derived class) decodes a span of whole sequences:
//   std::size_t decode_span(const unsigned char* in, std::size_t length,
//                           unsigned char*& out, ByteRunLog* runs);
// writes every sequence that the span holds whole and returns how many bytes
// they took, stopping before a sequence that the span's end cuts (fewer than
// kLongest bytes). The held bytes are decoded with the next piece's first
// bytes in a small window; a sequence that the end of the document cuts is
// written as kCutByte.
#ifndef DVEXPXML_SEQUENCE_DECODER_H
#define DVEXPXML_SEQUENCE_DECODER_H

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "decoder_output.h"
#include "encoding_tables.h"
#include "text_decoder.h"

namespace dvexpxml::detail {

template <typename Encoding, std::size_t kLongest>
class SequenceDecoder : public TextDecoder {
public:
    std::size_t decode(const unsigned char* in, std::size_t length, bool final, unsigned char* out,
                       ByteRunLog* runs) override {
        unsigned char* const start = out;
        if (m_held_length > 0 && !finish_held(in, length, final, out, runs)) {
            return static_cast<std::size_t>(out - start);
        }
        const std::size_t used = encoding().decode_span(in, length, out, runs);
        hold(in + used, length - used, final, out, runs);
        return static_cast<std::size_t>(out - start);
    }

    std::size_t held() const override { return m_held_length; }

private:
    Encoding& encoding() { return static_cast<Encoding&>(*this); }

    // Decodes the held bytes with the first bytes of `in` (advanced past
    // those that it decoded). Returns false when the input ended first (its
    // bytes are then held, or written as cut when final).
    bool finish_held(const unsigned char*& in, std::size_t& length, bool final, unsigned char*& out,
                     ByteRunLog* runs) {
        unsigned char window[2 * kLongest];
        const std::size_t held_length = m_held_length;
        const std::size_t taken = std::min(length, kLongest);
        std::memcpy(window, m_held, held_length);
        std::memcpy(window + held_length, in, taken);
        const std::size_t used = encoding().decode_span(window, held_length + taken, out, runs);
        if (used < held_length) {
            // The sequence is still open, so the input ran out inside the
            // window (the window holds more than any sequence).
            hold(window + used, held_length + taken - used, final && taken == length, out, runs);
            in += taken;
            length -= taken;
            return false;
        }
        m_held_length = 0;
        in += used - held_length;
        length -= used - held_length;
        return true;
    }

    // Keeps the `count` bytes of a cut sequence, or writes them as cut when
    // the document ends.
    void hold(const unsigned char* bytes, std::size_t count, bool final, unsigned char*& out,
              ByteRunLog* runs) {
        if (final && count > 0) {
            *out++ = kCutByte;
            note_run(runs, static_cast<std::uint32_t>(count), 1);
            count = 0;
        }
        std::memmove(m_held, bytes, count);
        m_held_length = count;
    }

    unsigned char m_held[kLongest] = {};
    std::size_t m_held_length = 0;
};

// A SequenceDecoder for an encoding in which ASCII stands for itself and
// every other byte opens a sequence. `Encoding` decodes one sequence:
//   static std::size_t decode_sequence(const unsigned char* in, std::size_t length,
//                                      unsigned char*& out, ByteRunLog* runs);
// writes the sequence that the byte at `in` (not ASCII) opens and returns the
// bytes it took, or 0 when the `length` bytes end inside it.
template <typename Encoding, std::size_t kLongest>
class AsciiSequenceDecoder : public SequenceDecoder<Encoding, kLongest> {
public:
    std::size_t decode_span(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs) {
        std::size_t at = 0;
        while (at < length) {
            const unsigned char byte = in[at];
            if (byte < 0x80) {
                *out++ = byte;
                note_run(runs, 1, 1);
                ++at;
                continue;
            }
            const std::size_t taken = Encoding::decode_sequence(in + at, length - at, out, runs);
            if (taken == 0) {
                break;
            }
            at += taken;
        }
        return at;
    }
};

// An AsciiSequenceDecoder for an encoding whose every sequence is a lead byte
// (0x81 to 0xFE; 0x80 and 0xFF are refused alone) and the byte after it.
// `Encoding` decodes one pair:
//   static std::size_t decode_pair(unsigned char lead, unsigned char trail,
//                                  unsigned char*& out, ByteRunLog* runs);
// and returns the bytes it took (1 when it refuses the lead alone).
template <typename Encoding>
class LeadPairDecoder : public AsciiSequenceDecoder<Encoding, 2> {
public:
    static std::size_t decode_sequence(const unsigned char* in, std::size_t length,
                                       unsigned char*& out, ByteRunLog* runs) {
        if (in[0] == 0x80 || in[0] == 0xFF) {
            put_refused(out, runs, 1);
            return 1;
        }
        return length < 2 ? 0 : Encoding::decode_pair(in[0], in[1], out, runs);
    }
};

// Writes the sequence of `length` bytes ending in `trail` whose index entry
// is `packed` (encoding_tables.h; 0 for none, or for a sequence that forms
// no pointer), and returns the bytes it took: an ASCII trail byte after a
// refused sequence is decoded again.
inline std::size_t put_indexed(unsigned char*& out, ByteRunLog* runs, std::uint32_t length,
                               std::uint32_t packed, unsigned char trail) {
    if (packed != 0) {
        put_packed(out, runs, length, packed, tables::packed_length(packed));
        return length;
    }
    const std::uint32_t taken = trail < 0x80 ? length - 1 : length;
    put_refused(out, runs, taken);
    return taken;
}

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_SEQUENCE_DECODER_H
