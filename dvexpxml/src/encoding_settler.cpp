// SPDX-License-Identifier: MIT
// EncodingSettler: the declaration read before any byte goes on.
#include "encoding_settler.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xml_block.h"

namespace dvexpxml::detail {

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const std::size_t kByteOrderMarkLength = 3;
const char kDeclarationOpen[] = "<?xml";
const std::size_t kDeclarationOpenLength = 5;
const char kEncodingWord[] = "encoding";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether `bytes` [0, length) begins like `prefix` [0, prefix_length), as far
// as either goes.
bool opens_like(const char* bytes, std::size_t length, const char* prefix,
                std::size_t prefix_length) {
    const std::size_t n = length < prefix_length ? length : prefix_length;
    return std::memcmp(bytes, prefix, n) == 0;
}

// The value of the encoding pseudo-attribute in the declaration's inside
// `text` [0, length), copied into `name`; false when there is none that
// could be a name. A declaration the engine finds malformed fails the same
// way whichever way its document is read, since it is ASCII.
bool declared_name(const char* text, std::size_t length, char* name) {
    const std::size_t word = sizeof kEncodingWord - 1;
    std::size_t at = 0;
    while (at + word <= length && std::memcmp(text + at, kEncodingWord, word) != 0) ++at;
    if (at + word > length) return false;
    at += word;
    while (at < length && is_blank(text[at])) ++at;
    if (at >= length || text[at] != '=') return false;
    ++at;
    while (at < length && is_blank(text[at])) ++at;
    if (at >= length || (text[at] != '"' && text[at] != '\'')) return false;
    const char quote = text[at++];
    const std::size_t start = at;
    while (at < length && text[at] != quote) ++at;
    const std::size_t count = at - start;
    if (at >= length || count == 0 || count > EncodingSettler::kLongestName) return false;
    std::memcpy(name, text + start, count);
    name[count] = '\0';
    return true;
}

}  // namespace

EncodingSettler::EncodingSettler(const char* owner_encoding) {
    if (owner_encoding == nullptr) return;
    m_has_owner_name = true;
    // A longer name stays empty: no encoding has one, and the engine
    // refuses it anyway.
    if (std::strlen(owner_encoding) <= kLongestName) std::strcpy(m_name, owner_encoding);
}

EncodingSettler::~EncodingSettler() { std::free(m_head); }

bool EncodingSettler::settle(const char*& piece, int& length, bool is_final) {
    // Input the engine refuses, and a name from the owner, settle at once.
    if (m_has_owner_name || length < 0 || (piece == nullptr && length != 0)) {
        if (!m_has_owner_name) m_name[0] = '\0';
        m_settled = true;
        return true;
    }
    const auto count = static_cast<std::size_t>(length);
    if (m_head_length == 0) {
        // Most documents settle on their first piece, which then goes on whole.
        const Verdict v = judge(piece, count, is_final);
        if (v != Verdict::more) {
            settle_on(v);
            return true;
        }
        collect(piece, count);
        if (length > 0) piece += length;
        length = 0;
        return false;
    }
    collect(piece, count);
    if (length > 0) piece += length;
    length = 0;
    const Verdict v = judge(m_head, m_head_length, is_final);
    if (v == Verdict::more) return false;
    settle_on(v);
    return true;
}

void EncodingSettler::settle_on(Verdict verdict) {
    if (verdict == Verdict::none) m_family = InputFamily::other;
    if (verdict != Verdict::named) {
        m_name[0] = '\0';
        m_byte_order_mark = 0;
    }
    m_settled = true;
}

void EncodingSettler::forget_head() {
    std::free(m_head);
    m_head = nullptr;
    m_head_length = 0;
    m_head_capacity = 0;
}

void EncodingSettler::collect(const char* piece, std::size_t length) {
    if (length == 0) return;
    // The declaration is one construct: an int length must hold it.
    if (m_head_length + length > INT_MAX) out_of_memory();
    const std::size_t needed = m_head_length + length;
    if (needed > m_head_capacity) {
        std::size_t room = m_head_capacity < 256 ? 256 : m_head_capacity * 2;
        if (room < needed) room = needed;
        m_head = static_cast<char*>(grow_or_exit(m_head, room));
        m_head_capacity = room;
    }
    std::memcpy(m_head + m_head_length, piece, length);
    m_head_length = needed;
}

EncodingSettler::Verdict EncodingSettler::judge(const char* bytes, std::size_t length,
                                                bool complete) {
    m_family = detect_input_family(reinterpret_cast<const unsigned char*>(bytes), length, complete);
    switch (m_family) {
        case InputFamily::undecided:
            return Verdict::more;
        case InputFamily::utf32be:
        case InputFamily::utf32le:
            return Verdict::family;
        case InputFamily::ebcdic:
            return judge_ebcdic(bytes, length, complete);
        case InputFamily::other:
            break;
    }
    return judge_ascii(bytes, length, complete);
}

EncodingSettler::Verdict EncodingSettler::judge_ebcdic(const char* bytes, std::size_t length,
                                                       bool complete) {
    std::string ascii(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        ascii[i] = ebcdic_invariant_ascii(static_cast<unsigned char>(bytes[i]));
    }
    const Verdict verdict = judge_ascii(ascii.data(), length, complete);
    // Without a name it can read, the document still is EBCDIC: its
    // decoder is then missing, and the engine refuses what it reads.
    return verdict == Verdict::none ? Verdict::family : verdict;
}

EncodingSettler::Verdict EncodingSettler::judge_ascii(const char* bytes, std::size_t length,
                                                      bool complete) {
    const Verdict unsure = complete ? Verdict::none : Verdict::more;
    if (length == 0) return unsure;
    std::size_t mark = 0;
    if (static_cast<unsigned char>(bytes[0]) == 0xEF) {
        if (!opens_like(bytes, length, kByteOrderMark, kByteOrderMarkLength)) return Verdict::none;
        if (length <= kByteOrderMarkLength) return unsure;
        mark = kByteOrderMarkLength;
    }
    const char* decl = bytes + mark;
    const std::size_t decl_length = length - mark;
    if (!opens_like(decl, decl_length, kDeclarationOpen, kDeclarationOpenLength)) {
        return Verdict::none;
    }
    if (decl_length <= kDeclarationOpenLength) return unsure;
    if (!is_blank(decl[kDeclarationOpenLength])) return Verdict::none;
    std::size_t at = m_scanned > kDeclarationOpenLength ? m_scanned : kDeclarationOpenLength;
    for (; at < decl_length; ++at) {
        const auto c = static_cast<unsigned char>(decl[at]);
        if (c == 0 || c >= 0x80 || c == '<') return Verdict::none;
        if (c == '>') {
            // A '>' but that of "?>" ends what cannot be a declaration.
            if (decl[at - 1] != '?') return Verdict::none;
            const char* inside = decl + kDeclarationOpenLength;
            if (!declared_name(inside, at - kDeclarationOpenLength, m_name)) return Verdict::none;
            m_byte_order_mark = static_cast<int>(mark);
            return Verdict::named;
        }
    }
    m_scanned = at;
    return unsure;
}

}  // namespace dvexpxml::detail
