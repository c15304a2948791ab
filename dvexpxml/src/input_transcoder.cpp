// InputTranscoder: which documents are converted, and the conversion.
#include "input_transcoder.h"

#include <cstdlib>
#include <cstring>

#include "xml_block.h"

namespace dvexpxml::detail {

namespace {

// What the bytes at the start of a document say about its encoding.
enum class Verdict {
    more,  // an ASCII declaration may still name one: wait for more bytes
    none,  // no ASCII declaration naming an encoding opens the document
    named  // the declaration names one
};

const char kDeclarationOpen[] = "<?xml";
const int kDeclarationOpenLength = 5;
const char kEncodingWord[] = "encoding";

// Longest name kept (the handler refuses longer ones).
const std::size_t kLongestName = 63;

// What expat reports for UTF-8 it cannot read: a byte that no UTF-8
// character holds, and the lead byte of a three-byte character.
const unsigned char kInvalidUTF8 = 0xFF;
const unsigned char kCutUTF8 = 0xE6;

// The most UTF-8 bytes one input byte can become (a single byte for a
// character above U+07FF, such as Shift_JIS's half-width katakana).
const int kMostBytesPerByte = 3;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ASCII case-insensitive equality, as expat compares encoding names.
bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

// Whether expat reads `name` itself, without the unknown-encoding handler.
bool expat_knows(const char* name) {
    static const char* const kExpatOwn[] = {"ISO-8859-1", "US-ASCII", "UTF-8",
                                            "UTF-16",     "UTF-16BE", "UTF-16LE"};
    for (const char* own : kExpatOwn) {
        if (same_name(name, own)) return true;
    }
    return false;
}

// The value of the encoding pseudo-attribute in the declaration's inside
// `text` [0, length), copied into `name`; false when there is none that
// could be a name. A declaration expat finds malformed fails the same way
// whichever way its document is read, since it is ASCII.
bool declared_name(const char* text, int length, char* name) {
    const int word = static_cast<int>(sizeof kEncodingWord - 1);
    int at = 0;
    while (at + word <= length && std::memcmp(text + at, kEncodingWord, word) != 0) ++at;
    if (at + word > length) return false;
    at += word;
    while (at < length && is_blank(text[at])) ++at;
    if (at >= length || text[at] != '=') return false;
    ++at;
    while (at < length && is_blank(text[at])) ++at;
    if (at >= length || (text[at] != '"' && text[at] != '\'')) return false;
    const char quote = text[at++];
    const int start = at;
    while (at < length && text[at] != quote) ++at;
    const std::size_t count = static_cast<std::size_t>(at - start);
    if (at >= length || count == 0 || count > kLongestName) return false;
    std::memcpy(name, text + start, count);
    name[count] = '\0';
    return true;
}

// Reads the start of a document, `complete` when no more bytes will join it.
// Only a declaration of ASCII bytes up to its "?>" counts: expat reads such
// a declaration alike whether or not the document is converted.
Verdict judge(const char* bytes, int length, bool complete, char* name) {
    if (length == 0) return complete ? Verdict::none : Verdict::more;
    const int open = length < kDeclarationOpenLength ? length : kDeclarationOpenLength;
    if (std::memcmp(bytes, kDeclarationOpen, static_cast<std::size_t>(open)) != 0) {
        return Verdict::none;
    }
    if (length > kDeclarationOpenLength && !is_blank(bytes[kDeclarationOpenLength])) {
        return Verdict::none;
    }
    for (int at = kDeclarationOpenLength; at < length; ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c == 0 || c >= 0x80) return Verdict::none;
        if (c == '>' && bytes[at - 1] == '?') {
            const char* inside = bytes + kDeclarationOpenLength;
            return declared_name(inside, at - kDeclarationOpenLength, name) ? Verdict::named
                                                                            : Verdict::none;
        }
    }
    return complete ? Verdict::none : Verdict::more;
}

// Appends the UTF-8 form of character `c` (below U+FFFF).
unsigned char* put_character(unsigned char* out, int c) {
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
    if (c < 0) return 0x01000000u | kInvalidUTF8;
    unsigned char bytes[3] = {};
    const auto count = static_cast<std::uint32_t>(put_character(bytes, c) - bytes);
    return count << 24 | static_cast<std::uint32_t>(bytes[2]) << 16 |
           static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0];
}

}  // namespace

InputTranscoder::InputTranscoder(const char* owner_encoding) {
    if (owner_encoding == nullptr) return;
    m_has_owner_name = true;
    // A longer name stays empty: no encoding has one, and the handler
    // refuses it anyway.
    if (std::strlen(owner_encoding) <= kLongestName) std::strcpy(m_owner_name, owner_encoding);
}

InputTranscoder::~InputTranscoder() {
    if (m_encoding != nullptr) release_encoding(m_encoding);
    std::free(m_block);
    std::free(m_utf8_pairs);
}

int XMLCALL InputTranscoder::unknown_encoding(void* transcoder, const XML_Char* name,
                                              XML_Encoding* info) {
    InputTranscoder& self = *static_cast<InputTranscoder*>(transcoder);
    if (self.m_phase != Phase::passes || self.m_encoding == nullptr ||
        std::strcmp(self.m_kept_name, name) != 0) {
        return fill_iconv_encoding(nullptr, name, info);
    }
    std::memcpy(info->map, self.m_map, sizeof self.m_map);
    info->data = self.m_encoding;
    info->convert = convert_sequence;
    info->release = release_encoding;
    // expat owns it now and frees it through release_encoding.
    self.m_encoding = nullptr;
    return XML_STATUS_OK;
}

bool InputTranscoder::decide(const char*& piece, int& length, bool is_final) {
    // Input the engine refuses goes to it as it is.
    if (length < 0 || (piece == nullptr && length != 0)) {
        settle(nullptr);
        return true;
    }
    if (m_has_owner_name) {
        settle(m_owner_name);
        return true;
    }
    char name[kLongestName + 1];
    if (m_head_length == 0) {
        // Most documents settle on their first piece, which then goes on whole.
        const int seen = length < kHeadBytes ? length : kHeadBytes;
        Verdict v = judge(piece, seen, is_final || length >= kHeadBytes, name);
        if (v != Verdict::more) {
            settle(v == Verdict::named ? name : nullptr);
            return true;
        }
    }
    const int room = kHeadBytes - m_head_length;
    const int taken = length < room ? length : room;
    if (taken > 0) std::memcpy(m_head + m_head_length, piece, static_cast<std::size_t>(taken));
    m_head_length += taken;
    piece += taken;
    length -= taken;
    const bool complete = is_final || m_head_length == kHeadBytes;
    Verdict v = judge(m_head, m_head_length, complete, name);
    if (v == Verdict::more && !complete) return false;
    settle(v == Verdict::named ? name : nullptr);
    return true;
}

void InputTranscoder::settle(const char* name) {
    m_phase = Phase::passes;
    if (name == nullptr || name[0] == '\0' || expat_knows(name)) return;
    // The handler's own judgement: an encoding it refuses, or a single-byte
    // one, is left to expat and the handler (which takes a single-byte one
    // from here, see unknown_encoding).
    m_encoding = build_iconv_encoding(name, m_map);
    if (m_encoding == nullptr) return;
    bool multibyte = false;
    for (int value : m_map) multibyte = multibyte || value < -1;
    if (!multibyte) {
        std::strcpy(m_kept_name, name);
        return;
    }
    // Two bytes more: the packed steps always write three.
    const std::size_t room = static_cast<std::size_t>(kChunkBytes + 4) * kMostBytesPerByte + 3;
    m_block = static_cast<unsigned char*>(grow_or_exit(nullptr, room));
    m_pairs = two_byte_characters(m_encoding);
    build_utf8_tables();
    m_phase = Phase::converts;
}

void InputTranscoder::build_utf8_tables() {
    unsigned short rows = 1;
    for (int b = 0; b < 256; ++b) {
        const int c = m_map[b];
        m_utf8_single[b] = c >= -1 ? packed_utf8(c) : 0;
        if (c == -2) m_pair_row[b] = rows++;
    }
    const std::size_t entries = static_cast<std::size_t>(rows) * 256;
    m_utf8_pairs =
        static_cast<std::uint32_t*>(grow_or_exit(nullptr, entries * sizeof(std::uint32_t)));
    for (std::size_t i = 0; i < 256; ++i) m_utf8_pairs[i] = 0;
    for (int b = 0; b < 256; ++b) {
        if (m_pair_row[b] == 0) continue;
        std::uint32_t* row = m_utf8_pairs + m_pair_row[b] * 256;
        for (int second = 0; second < 256; ++second) {
            row[second] = packed_utf8(m_pairs[b * 256 + second]);
        }
    }
}

unsigned char* InputTranscoder::put_sequence(unsigned char* out, const unsigned char* bytes,
                                             int count) {
    int c = m_map[bytes[0]];
    if (count > 1) {
        c = m_pairs[bytes[0] * 256 + bytes[1]];
        if (c < -1) c = convert_sequence(m_encoding, reinterpret_cast<const char*>(bytes));
    }
    if (c < 0) {
        *out++ = kInvalidUTF8;
        return out;
    }
    return put_character(out, c);
}

InputTranscoder::Converted InputTranscoder::convert(const char*& data, int& length, bool is_final) {
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    const auto* end = in + (length < kChunkBytes ? length : kChunkBytes);
    unsigned char* out = m_block;
    if (m_held_length > 0) {
        // The sequence the last piece cut, completed from this one.
        // (No sequence is longer than m_held; the bound only tells the compiler.)
        const int most = static_cast<int>(sizeof m_held);
        const int count = -m_map[m_held[0]] < most ? -m_map[m_held[0]] : most;
        while (m_held_length < count && in < end) m_held[m_held_length++] = *in++;
        if (m_held_length == count) {
            out = put_sequence(out, m_held, count);
            m_held_length = 0;
        }
    }
    while (in < end) {
        if (end - in >= 2) {
            const unsigned b = in[0];
            const unsigned row = m_pair_row[b];
            const std::uint32_t pair = m_utf8_pairs[row * 256 + in[1]];
            const std::uint32_t packed = row != 0 ? pair : m_utf8_single[b];
            if (packed != 0) {
                out[0] = static_cast<unsigned char>(packed);
                out[1] = static_cast<unsigned char>(packed >> 8);
                out[2] = static_cast<unsigned char>(packed >> 16);
                out += packed >> 24;
                in += row != 0 ? 2 : 1;
                continue;
            }
        }
        const int c = m_map[*in];
        if (static_cast<unsigned>(c) < 0x80) {
            *out++ = static_cast<unsigned char>(c);
            ++in;
            continue;
        }
        const int count = c < -1 ? -c : 1;
        if (end - in < count) {
            while (in < end) m_held[m_held_length++] = *in++;
            break;
        }
        out = put_sequence(out, in, count);
        in += count;
    }
    const int used = static_cast<int>(reinterpret_cast<const char*>(in) - data);
    data += used;
    length -= used;
    if (is_final && length == 0 && m_held_length > 0) {
        *out++ = kCutUTF8;
        m_held_length = 0;
    }
    return {reinterpret_cast<const char*>(m_block), static_cast<int>(out - m_block)};
}

}  // namespace dvexpxml::detail
