// SPDX-License-Identifier: MIT
// IconvTableDecoder: the tables, and the loop that decodes through them.
#include "iconv_table_decoder.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "xml_block.h"

namespace dvexpxml::detail {

namespace {

// What the engine reports for UTF-8 it cannot read: a byte that no UTF-8
// character holds, and the lead byte of a three-byte character.
const unsigned char kInvalidUTF8 = 0xFF;
const unsigned char kCutUTF8 = 0xE6;

// Appends the UTF-8 form of character `c` (below U+FFFF).
unsigned char* put_character(unsigned char* out, int c) {
    // A negative `c` would turn into a huge value here and take the three-byte branch, so both
    // callers filter negatives out first. U+00E9 gives C3 A9.
    const auto u = static_cast<unsigned>(c);
    if (u < 0x80) {
        *out++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | (u >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xE0 | (u >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
    return out;
}

// put_character's bytes packed as m_utf8_single holds them.
std::uint32_t packed_utf8(int c) {
    // No character packs as 0x010000FF, one byte 0xFF; being nonzero, it goes out through the fast
    // path of decode_run like a real character.
    if (c < 0) return 0x01000000u | kInvalidUTF8;
    // Zeroed so that the bytes a short form leaves unused pack as 0. U+3042 is E3 81 82 and packs
    // to 0x038281E3. Even U+0000 packs to 0x01000000, which leaves plain 0 free to mean "not in
    // the tables".
    unsigned char bytes[3] = {};
    const auto count = static_cast<std::uint32_t>(put_character(bytes, c) - bytes);
    return count << 24 | static_cast<std::uint32_t>(bytes[2]) << 16 |
           static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0];
}

}  // namespace

std::unique_ptr<TextDecoder> IconvTableDecoder::create(const char* name) {
    std::unique_ptr<IconvTableDecoder> decoder(new (std::nothrow) IconvTableDecoder);
    if (decoder == nullptr) out_of_memory();
    decoder->m_encoding = build_iconv_encoding(name, decoder->m_map);
    if (decoder->m_encoding == nullptr) return nullptr;
    // Needed before build_utf8_tables, which copies these characters into its rows.
    decoder->m_pairs = two_byte_characters(decoder->m_encoding);
    decoder->build_utf8_tables();
    return decoder;
}

IconvTableDecoder::~IconvTableDecoder() {
    if (m_encoding != nullptr) release_encoding(m_encoding);
    std::free(m_utf8_pairs);
}

void IconvTableDecoder::build_utf8_tables() {
    // Rows count from 1 because row 0 stands for bytes that open no two-byte sequence. With 256
    // possible lead bytes, the count ends at 257 at most.
    unsigned short rows = 1;
    for (int b = 0; b < 256; ++b) {
        const int c = m_map[b];
        m_utf8_single[b] = c >= -1 ? packed_utf8(c) : 0;
        if (c == -2) m_pair_row[b] = rows++;
    }
    const std::size_t entries = static_cast<std::size_t>(rows) * 256;
    m_utf8_pairs =
        static_cast<std::uint32_t*>(grow_or_exit(nullptr, entries * sizeof(std::uint32_t)));
    // decode_run loads from row 0 for a byte that opens no pair, before it discards the value, so
    // the row has to hold initialised memory.
    for (std::size_t i = 0; i < 256; ++i) m_utf8_pairs[i] = 0;
    for (int b = 0; b < 256; ++b) {
        if (m_pair_row[b] == 0) continue;
        std::uint32_t* row = m_utf8_pairs + m_pair_row[b] * 256;
        for (int second = 0; second < 256; ++second) {
            row[second] = packed_utf8(m_pairs[b * 256 + second]);
        }
    }
}

unsigned char* IconvTableDecoder::put_sequence(unsigned char* out, const unsigned char* bytes,
                                               int count) const {
    int c = m_map[bytes[0]];
    if (count > 1) {
        c = m_pairs[bytes[0] * 256 + bytes[1]];
        // Below -1 the pair table has no final answer, as for a longer sequence, and the whole
        // sequence at `bytes` is converted instead.
        if (c < -1) c = convert_sequence(m_encoding, reinterpret_cast<const char*>(bytes));
    }
    if (c < 0) {
        *out++ = kInvalidUTF8;
        return out;
    }
    return put_character(out, c);
}

std::size_t IconvTableDecoder::finish_held(const unsigned char* in, std::size_t length,
                                           unsigned char*& out, ByteRunLog* runs) {
    // (No sequence is longer than m_held; the bound only tells the compiler.)
    const std::size_t most = sizeof m_held;
    // The first held byte alone fixes the length, so this must not run with nothing held.
    const auto wanted = static_cast<std::size_t>(sequence_length(m_held[0]));
    const std::size_t count = wanted < most ? wanted : most;
    std::size_t taken = 0;
    while (m_held_length < count && taken < length) m_held[m_held_length++] = in[taken++];
    // If the input ran out first, the bytes stay held and nothing is written; the next call
    // carries on from there.
    if (m_held_length == count) {
        unsigned char* start = out;
        out = put_sequence(out, m_held, static_cast<int>(count));
        if (runs != nullptr) {
            // Notes the full sequence length, including bytes that came with an earlier input.
            runs->note(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(out - start));
        }
        m_held_length = 0;
    }
    return taken;
}

template <bool kNote>
unsigned char* IconvTableDecoder::decode_run(const unsigned char* in, const unsigned char* end,
                                             unsigned char* out, ByteRunLog* runs) {
    while (in < end) {
        // The step below reads in[1] even for a single-byte character, so the last byte of the
        // input takes the slower path.
        if (end - in >= 2) {
            const unsigned b = in[0];
            const unsigned row = m_pair_row[b];
            const std::uint32_t pair = m_utf8_pairs[row * 256 + in[1]];
            const std::uint32_t packed = row != 0 ? pair : m_utf8_single[b];
            // Zero marks a lead byte of a sequence longer than two, left to put_sequence.
            if (packed != 0) {
                // Always three stores: the output has room to spare.
                out[0] = static_cast<unsigned char>(packed);
                out[1] = static_cast<unsigned char>(packed >> 8);
                out[2] = static_cast<unsigned char>(packed >> 16);
                // Advances by the real count, so the next character overwrites the surplus stores:
                // 'A' (0x01000041) writes 41 00 00 and moves on by one. The output needs two spare
                // bytes past its last character for this.
                out += packed >> 24;
                in += row != 0 ? 2 : 1;
                if (kNote) runs->note(row != 0 ? 2 : 1, packed >> 24);
                continue;
            }
        }
        const int count = sequence_length(*in);
        // Appends to m_held from its start, which relies on decode entering this loop with nothing
        // held.
        if (end - in < count) {
            while (in < end) m_held[m_held_length++] = *in++;
            break;
        }
        unsigned char* start = out;
        out = put_sequence(out, in, count);
        in += count;
        if (kNote) {
            runs->note(static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(out - start));
        }
    }
    return out;
}

std::size_t IconvTableDecoder::decode(const unsigned char* in, std::size_t length, bool final,
                                      unsigned char* out, ByteRunLog* runs) {
    unsigned char* const start = out;
    if (m_held_length > 0) {
        const std::size_t taken = finish_held(in, length, out, runs);
        in += taken;
        length -= taken;
    }
    // A sequence still incomplete has used up the whole input, so there is nothing left to run
    // over.
    if (m_held_length == 0) {
        out = runs != nullptr ? decode_run<true>(in, in + length, out, runs)
                              : decode_run<false>(in, in + length, out, runs);
    }
    // However many bytes were held, the cut sequence yields one output byte, noted against all of
    // them. Clearing the length leaves nothing pending after the final call.
    if (final && m_held_length > 0) {
        *out++ = kCutUTF8;
        if (runs != nullptr) runs->note(static_cast<std::uint32_t>(m_held_length), 1);
        m_held_length = 0;
    }
    return static_cast<std::size_t>(out - start);
}

}  // namespace dvexpxml::detail
