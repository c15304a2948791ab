// SPDX-License-Identifier: MIT
// ISO-2022-JP as the Encoding Standard decodes it: escape sequences switch
// between ASCII, JIS X 0201 Roman, half-width katakana and JIS X 0208 (index
// jis0208); an escape sequence writes nothing, and two with nothing between
// them are refused.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

constexpr unsigned char kEscape = 0x1B;
// What a one-byte mode gives for a byte it has no character for.
constexpr std::uint32_t kNoCharacter = 0xFFFFFFFF;

// Whether a byte is a character of ASCII (and of Roman, but for two).
bool is_ascii_character(unsigned char byte) { return byte < 0x80 && byte != 0x0E && byte != 0x0F; }

enum class Mode { ascii, roman, katakana, double_byte };

class Iso2022JpDecoder final : public SequenceDecoder<Iso2022JpDecoder, 3> {
public:
    std::size_t decode_span(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs) {
        std::size_t at = 0;
        while (at < length) {
            const std::size_t taken = in[at] == kEscape
                                          ? decode_escape(in + at, length - at, out, runs)
                                          : decode_in_mode(in + at, length - at, out, runs);
            if (taken == 0) {
                break;
            }
            at += taken;
        }
        return at;
    }

private:
    // An escape sequence at `in`: switches the mode and writes nothing (or
    // the refusal when the previous sequence was an escape too). Anything
    // else after the escape byte is refused as the escape byte alone, and
    // what follows it is decoded again. 0 when the span ends inside.
    std::size_t decode_escape(const unsigned char* in, std::size_t length, unsigned char*& out,
                              ByteRunLog* runs) {
        if (length < 2) {
            return 0;
        }
        if (in[1] != 0x24 && in[1] != 0x28) {
            refuse(out, runs, 1);
            return 1;
        }
        if (length < 3) {
            return 0;
        }
        Mode mode;
        if (!escape_mode(in[1], in[2], mode)) {
            refuse(out, runs, 1);
            return 1;
        }
        m_mode = mode;
        if (m_after_escape) {
            put_refused(out, runs, 3);
        } else {
            note_run(runs, 3, 0);
        }
        m_after_escape = true;
        return 3;
    }

    static bool escape_mode(unsigned char first, unsigned char second, Mode& mode) {
        if (first == 0x28 && second == 0x42) {
            mode = Mode::ascii;
        } else if (first == 0x28 && second == 0x4A) {
            mode = Mode::roman;
        } else if (first == 0x28 && second == 0x49) {
            mode = Mode::katakana;
        } else if (first == 0x24 && (second == 0x40 || second == 0x42)) {
            mode = Mode::double_byte;
        } else {
            return false;
        }
        return true;
    }

    // A character (or refused byte) of the current mode at `in`, not an
    // escape; 0 when the span ends inside it.
    std::size_t decode_in_mode(const unsigned char* in, std::size_t length, unsigned char*& out,
                               ByteRunLog* runs) {
        const unsigned char byte = in[0];
        m_after_escape = false;
        switch (m_mode) {
            case Mode::ascii:
                put_single(out, runs, is_ascii_character(byte) ? byte : kNoCharacter);
                return 1;
            case Mode::roman:
                put_single(out, runs, roman_code_point(byte));
                return 1;
            case Mode::katakana:
                put_single(out, runs,
                           byte >= 0x21 && byte <= 0x5F ? 0xFF61 - 0x21 + byte : kNoCharacter);
                return 1;
            case Mode::double_byte:
                break;
        }
        return decode_double(in, length, out, runs);
    }

    static std::uint32_t roman_code_point(unsigned char byte) {
        if (byte == 0x5C) {
            return 0xA5;
        }
        if (byte == 0x7E) {
            return 0x203E;
        }
        return is_ascii_character(byte) ? byte : kNoCharacter;
    }

    // One byte's code point, or the refusal for kNoCharacter.
    static void put_single(unsigned char*& out, ByteRunLog* runs, std::uint32_t code_point) {
        if (code_point == kNoCharacter) {
            put_refused(out, runs, 1);
        } else {
            put_character(out, runs, 1, code_point);
        }
    }

    std::size_t decode_double(const unsigned char* in, std::size_t length, unsigned char*& out,
                              ByteRunLog* runs) {
        const unsigned char lead = in[0];
        if (lead < 0x21 || lead > 0x7E) {
            put_refused(out, runs, 1);
            return 1;
        }
        if (length < 2) {
            return 0;
        }
        const unsigned char trail = in[1];
        if (trail == kEscape) {
            put_refused(out, runs, 1);
            return 1;
        }
        if (trail >= 0x21 && trail <= 0x7E) {
            const std::uint32_t packed = tables::kJis0208[(lead - 0x21) * 94 + trail - 0x21];
            if (packed != 0) {
                put_packed(out, runs, 2, packed, tables::packed_length(packed));
                return 2;
            }
        }
        put_refused(out, runs, 2);
        return 2;
    }

    // A refused escape: the mode goes back to the one the last escape set.
    void refuse(unsigned char*& out, ByteRunLog* runs, std::uint32_t input) {
        m_after_escape = false;
        put_refused(out, runs, input);
    }

    Mode m_mode = Mode::ascii;
    // Whether the last sequence was an escape sequence.
    bool m_after_escape = false;
};

}  // namespace

std::unique_ptr<TextDecoder> make_iso_2022_jp_decoder() {
    return std::make_unique<Iso2022JpDecoder>();
}

}  // namespace dvexpxml::detail
