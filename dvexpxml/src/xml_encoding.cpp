// SPDX-License-Identifier: MIT
// The tables of an encoding expat lacks, filled from iconv.
//
// The map is found by asking iconv about the bytes themselves, with a
// descriptor of this parser's own: a byte that converts alone is a
// character; a byte that iconv calls incomplete opens a sequence, whose
// length comes from asking about every second byte (and, when those are
// incomplete too, third bytes). Every two-byte sequence's character is kept in
// a table, so that expat's convert calls (several per character: validity,
// name tests, conversion) are one lookup; the rare longer sequences (EUC-JP's
// 0x8F form) are converted by the descriptor when expat asks.
//
// iconv knows many encodings expat cannot read; those are refused as a whole,
// never read with guesses: a byte or sequence that converts to no character
// (a shift of a stateful encoding), an ASCII character that XML needs which is
// not its own byte, or a first byte whose sequences have different lengths.
#include "xml_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "xml_block.h"

namespace dvexpxml::detail {

// The conversion state of one encoding; the table decoder (or expat) hands
// it to convert_sequence and frees it through release_encoding.
struct IconvEncoding {
    iconv_t descriptor;         // open while sequences of 3 or 4 bytes need it
    unsigned char length[256];  // length of the sequence each byte opens, 0 none
    // By first byte * 256 + second byte, for every byte that opens a sequence:
    // a two-byte sequence's character or kInvalidSequence; kLongerSequence.
    int* sequences;
};

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// iconv's form of the characters: four bytes each, least significant first.
const char kCharacterForm[] = "UCS-4LE";
const std::size_t kCharacterBytes = 4;

// Longest name handed to iconv (no encoding's name comes near it; glibc
// copies the name onto the stack).
const std::size_t kLongestName = 63;

// The first value expat cannot take as a character of its own: U+FFFF is no
// XML character, and expat refuses every character above it.
const std::uint32_t kNoCharacter = 0xFFFF;

// What convert_sequence returns for a sequence expat must report as invalid.
const int kInvalidSequence = -1;

// Table value of a sequence longer than two bytes, converted when asked.
const int kLongerSequence = INT_MIN;

// expat's map value of a byte that is no character and opens no sequence.
const int kInvalidByte = -1;

// What iconv makes of a few bytes on their own.
struct Probe {
    enum Kind { invalid, incomplete, complete } kind;
    int characters;       // complete: how many characters the bytes make
    std::uint32_t first;  // complete: the first of them
};

// Whether expat needs `c` to be its own byte: tab, line feed, carriage
// return and every printable ASCII character that XML syntax uses.
bool xml_needs_as_itself(long c) {
    if (c == '\t' || c == '\n' || c == '\r') return true;
    if (c < 0x20 || c > 0x7E) return false;
    return std::strchr("$@\\^`{}~", static_cast<int>(c)) == nullptr;
}

// Names as XML writes them: a letter, then letters, digits, '.', '_', '-'.
// Anything else (iconv's "//IGNORE" suffixes above all) is refused.
bool is_encoding_name(const char* name) {
    std::size_t length = std::strlen(name);
    if (length == 0 || length > kLongestName) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name[0])) return false;
    for (std::size_t i = 1; i < length; ++i) {
        char c = name[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

// Asks iconv about `count` bytes. The descriptor is in its initial state
// before and after: a conversion ends with handing over what it holds, which
// resets it, and a failure with a reset.
Probe probe(iconv_t descriptor, const unsigned char* bytes, std::size_t count) {
    char input[4];
    std::memcpy(input, bytes, count);
    char output[8 * kCharacterBytes];
    char* in = input;
    std::size_t in_left = count;
    char* out = output;
    std::size_t out_left = sizeof output;
    const std::size_t failed = static_cast<std::size_t>(-1);
    if (iconv(descriptor, &in, &in_left, &out, &out_left) == failed) {
        const Probe::Kind kind = errno == EINVAL ? Probe::incomplete : Probe::invalid;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        return {kind, 0, 0};
    }
    // Some converters hold a character back to see whether the next one
    // combines with it; ending the input hands it over.
    if (iconv(descriptor, nullptr, nullptr, &out, &out_left) == failed) {
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        return {Probe::invalid, 0, 0};
    }
    Probe result = {Probe::complete, static_cast<int>((sizeof output - out_left) / kCharacterBytes),
                    0};
    for (std::size_t i = kCharacterBytes; i-- > 0;) {
        result.first = (result.first << 8) | static_cast<unsigned char>(output[i]);
    }
    return result;
}

// The character of a complete probe when it made exactly one that expat can
// take, kInvalidSequence otherwise.
int character_of(const Probe& p) {
    if (p.characters != 1 || p.first >= kNoCharacter) return kInvalidSequence;
    return static_cast<int>(p.first);
}

}  // namespace

// expat calls it for every sequence, several times per character (validity,
// name tests, conversion): a two-byte sequence is one lookup.
int XMLCALL convert_sequence(void* data, const char* sequence) {
    auto* encoding = static_cast<IconvEncoding*>(data);
    const auto* bytes = reinterpret_cast<const unsigned char*>(sequence);
    const int c = encoding->sequences[bytes[0] * 256 + bytes[1]];
    if (c != kLongerSequence) return c;
    Probe p = probe(encoding->descriptor, bytes, encoding->length[bytes[0]]);
    return p.kind == Probe::complete ? character_of(p) : kInvalidSequence;
}

const int* two_byte_characters(const IconvEncoding* encoding) { return encoding->sequences; }

void XMLCALL release_encoding(void* data) {
    auto* encoding = static_cast<IconvEncoding*>(data);
    if (encoding->descriptor != kNoDescriptor) iconv_close(encoding->descriptor);
    std::free(encoding->sequences);
    std::free(encoding);
}

namespace {

// Fills expat's map and the tables of one encoding from its descriptor.
class EncodingBuilder {
public:
    EncodingBuilder(IconvEncoding& encoding, int* map) : m_encoding(encoding), m_map(map) {}

    // Whether expat can read the encoding; the map and tables are filled then.
    bool build() {
        if (!probe_single_bytes() || !keeps_xml_ascii()) return false;
        if (m_leads == 0) return true;
        m_encoding.sequences = static_cast<int*>(std::calloc(256 * 256, sizeof(int)));
        if (m_encoding.sequences == nullptr) out_of_memory();
        for (int lead = 0; lead < 256; ++lead) {
            if (!m_opens_sequence[lead]) continue;
            int* row = m_encoding.sequences + lead * 256;
            int length = sequence_length(static_cast<unsigned char>(lead), row);
            if (length < 0) return false;
            m_encoding.length[lead] = static_cast<unsigned char>(length);
            m_map[lead] = length == 0 ? kInvalidByte : -length;
            if (length > 2) {
                std::fill(row, row + 256, kLongerSequence);
                m_needs_descriptor = true;
            }
        }
        return true;
    }

    // Whether convert_sequence needs the descriptor for longer sequences.
    bool needs_descriptor() const { return m_needs_descriptor; }

private:
    // Every byte on its own: a character, no character, or a sequence's start.
    bool probe_single_bytes() {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            Probe p = probe(m_encoding.descriptor, &byte, 1);
            m_map[b] = kInvalidByte;
            m_opens_sequence[b] = p.kind == Probe::incomplete;
            if (m_opens_sequence[b]) ++m_leads;
            if (p.kind != Probe::complete) continue;
            if (p.characters == 0) return false;  // a shift: a stateful encoding
            m_map[b] = character_of(p);
        }
        return true;
    }

    // expat's rule: the ASCII characters XML needs are their own bytes, and
    // no other byte stands for one of them.
    bool keeps_xml_ascii() const {
        for (int b = 0; b < 256; ++b) {
            if (b < 0x80 && xml_needs_as_itself(b) && m_map[b] != b) return false;
            if (m_map[b] >= 0 && xml_needs_as_itself(m_map[b]) && m_map[b] != b) return false;
        }
        return true;
    }

    // The length of every sequence `lead` opens (0 when it opens none that
    // iconv accepts), filling `row` with the two-byte ones' characters; -1
    // when iconv's answers fit no single length or show a stateful encoding.
    int sequence_length(unsigned char lead, int* row) {
        bool pairs = false;
        bool longer[256] = {};
        bool any_longer = false;
        for (int second = 0; second < 256; ++second) {
            const unsigned char bytes[2] = {lead, static_cast<unsigned char>(second)};
            Probe p = probe(m_encoding.descriptor, bytes, 2);
            row[second] = kInvalidSequence;
            if (p.kind == Probe::incomplete) longer[second] = any_longer = true;
            if (p.kind != Probe::complete) continue;
            if (p.characters == 0) return -1;
            pairs = true;
            row[second] = character_of(p);
        }
        if (pairs) return any_longer ? -1 : 2;
        // The first second byte whose third bytes are not all invalid tells
        // the length (UTF-8's 0xE0 opens invalid overlong forms first).
        for (int second = 0; second < 256; ++second) {
            if (!longer[second]) continue;
            int length = longer_length(lead, static_cast<unsigned char>(second));
            if (length != 0) return length;
        }
        return 0;
    }

    // 3 or 4 from the third bytes after `lead` `second`; 0 when every one is
    // invalid; -1 when they disagree or show a stateful encoding.
    int longer_length(unsigned char lead, unsigned char second) {
        bool three = false;
        bool four = false;
        for (int third = 0; third < 256; ++third) {
            const unsigned char bytes[3] = {lead, second, static_cast<unsigned char>(third)};
            Probe p = probe(m_encoding.descriptor, bytes, 3);
            if (p.kind == Probe::incomplete) four = true;
            if (p.kind != Probe::complete) continue;
            if (p.characters == 0) return -1;
            three = true;
        }
        if (three && four) return -1;
        return three ? 3 : four ? 4 : 0;
    }

    IconvEncoding& m_encoding;
    int* m_map;
    bool m_opens_sequence[256] = {};
    unsigned m_leads = 0;
    bool m_needs_descriptor = false;
};

}  // namespace

IconvEncoding* build_iconv_encoding(const char* name, int* map) {
    if (name == nullptr || !is_encoding_name(name)) return nullptr;
    iconv_t descriptor = iconv_open(kCharacterForm, name);
    if (descriptor == kNoDescriptor) {
        if (errno == ENOMEM) out_of_memory();
        return nullptr;
    }
    auto* encoding = static_cast<IconvEncoding*>(std::calloc(1, sizeof(IconvEncoding)));
    if (encoding == nullptr) out_of_memory();
    encoding->descriptor = descriptor;

    EncodingBuilder builder(*encoding, map);
    if (!builder.build()) {
        release_encoding(encoding);
        return nullptr;
    }
    if (!builder.needs_descriptor()) {
        iconv_close(encoding->descriptor);
        encoding->descriptor = kNoDescriptor;
    }
    return encoding;
}

int XMLCALL fill_iconv_encoding(void*, const XML_Char* name, XML_Encoding* info) {
    IconvEncoding* encoding = build_iconv_encoding(name, info->map);
    if (encoding == nullptr) return XML_STATUS_ERROR;
    info->data = encoding;
    info->convert = convert_sequence;
    info->release = release_encoding;
    return XML_STATUS_OK;
}

}  // namespace dvexpxml::detail
