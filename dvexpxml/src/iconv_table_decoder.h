// SPDX-License-Identifier: MIT
// IconvTableDecoder: a TextDecoder for an encoding that the system's iconv
// knows and whose sequence length its first byte fixes (every single-byte
// encoding that keeps XML's ASCII as itself; Shift_JIS, EUC-JP, EUC-KR, GBK,
// Big5 and their kin), read from tables asked of iconv once (xml_encoding.h).
//
// The tables hold the UTF-8 of every byte and of every two-byte sequence,
// packed (the bytes from the lowest, their count in the top byte), so that a
// common step is two loads and three stores; EUC-JP's three-byte form goes to
// iconv's descriptor. A sequence the encoding lacks, or whose character lies
// outside the BMP or is two characters, becomes 0xFF (see text_decoder.h).
#ifndef DVEXPXML_ICONV_TABLE_DECODER_H
#define DVEXPXML_ICONV_TABLE_DECODER_H

#include <cstdint>
#include <memory>

#include "text_decoder.h"
#include "xml_encoding.h"

namespace dvexpxml::detail {

class IconvTableDecoder final : public TextDecoder {
public:
    // The decoder of `name`, or null when iconv does not know it or the
    // tables cannot express it (stateful encodings, UTF-16/32, EBCDIC, GB18030).
    static std::unique_ptr<TextDecoder> create(const char* name);

    ~IconvTableDecoder() override;
    IconvTableDecoder(const IconvTableDecoder&) = delete;
    IconvTableDecoder& operator=(const IconvTableDecoder&) = delete;

    std::size_t decode(const unsigned char* in, std::size_t length, bool final, unsigned char* out,
                       ByteRunLog* runs) override;
    std::size_t held() const override { return m_held_length; }

private:
    IconvTableDecoder() = default;

    // Fills the UTF-8 tables below from the map and the two-byte sequences.
    void build_utf8_tables();
    // The length of the sequence `lead` opens (1 for a byte on its own).
    int sequence_length(unsigned char lead) const { return m_map[lead] < -1 ? -m_map[lead] : 1; }
    // Appends the UTF-8 of what the `count` bytes at `bytes` stand for.
    unsigned char* put_sequence(unsigned char* out, const unsigned char* bytes, int count) const;
    // Completes the held sequence from `in`; returns the bytes it took.
    std::size_t finish_held(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs);
    // The table loop over whole sequences of [in, end), noting in `runs` when
    // kNote; holds a cut sequence at the end. Returns the end of the output.
    template <bool kNote>
    unsigned char* decode_run(const unsigned char* in, const unsigned char* end, unsigned char* out,
                              ByteRunLog* runs);

    // The map (byte -> character, -n: opens an n-byte sequence, -1: none),
    // iconv's state for longer sequences, the two-byte sequences' characters.
    int m_map[256] = {};
    IconvEncoding* m_encoding = nullptr;
    const int* m_pairs = nullptr;
    // The same as packed UTF-8 (0 for what put_sequence converts): by byte,
    // and by row of the byte that opens a two-byte sequence (row 0 for every
    // other byte) * 256 + second byte.
    std::uint32_t m_utf8_single[256] = {};
    unsigned short m_pair_row[256] = {};
    std::uint32_t* m_utf8_pairs = nullptr;
    // The start of a sequence that the previous input cut.
    unsigned char m_held[4] = {};
    std::size_t m_held_length = 0;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_ICONV_TABLE_DECODER_H
