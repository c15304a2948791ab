// SPDX-License-Identifier: MIT
// The first stage of the input's route: which encoding the document is in.
//
// The encoding is settled before any byte goes on: the name given to the
// constructor, or else the one that an ASCII XML declaration at the very
// start declares (after a UTF-8 byte order mark, if any), collected across
// pieces up to its "?>" however long it is. Anything else leaves the input as
// it is, for the engine to read in an encoding of its own. Only a declaration
// of ASCII bytes counts: the engine reads such a declaration alike whether or
// not the document is decoded before it.
#ifndef DVEXPXML_ENCODING_SETTLER_H
#define DVEXPXML_ENCODING_SETTLER_H

#include <cstddef>

#include "xml_autodetect.h"

namespace dvexpxml::detail {

class EncodingSettler {
public:
    // `owner_encoding`: the name given to the parser's constructor, or null.
    explicit EncodingSettler(const char* owner_encoding);
    ~EncodingSettler();
    EncodingSettler(const EncodingSettler&) = delete;
    EncodingSettler& operator=(const EncodingSettler&) = delete;

    // Longest name kept: no encoding has a longer one.
    static const std::size_t kLongestName = 63;

    // Whether the encoding is settled.
    bool settled() const { return m_settled; }

    // Settles the encoding with the next piece. Returns false when the piece
    // was taken whole into the head (the bytes collected so far) and more are
    // needed; true once settled: the head, when not empty, goes on first, then
    // the rest of the piece left in `piece` `length`.
    bool settle(const char*& piece, int& length, bool is_final);
    // The settled name, or null when neither the owner nor a declaration names one.
    const char* name() const { return m_name[0] != '\0' || m_has_owner_name ? m_name : nullptr; }
    // What the document's first bytes showed: UTF-32 (whose declaration, if
    // any, is not read: the bytes tell the order), EBCDIC (whose declaration
    // is read through the characters every EBCDIC code page shares), or
    // other (also when the owner named the encoding).
    InputFamily family() const { return m_family; }
    // Whether the owner named the encoding.
    bool named_by_owner() const { return m_has_owner_name; }
    // How many bytes at the start of the input are a UTF-8 byte order mark
    // before the declaration (0 or 3): they stay as they are.
    int byte_order_mark() const { return m_byte_order_mark; }
    // The bytes collected while settling.
    const char* head() const { return m_head; }
    int head_length() const { return static_cast<int>(m_head_length); }
    // Gives the head back once it was handed on.
    void forget_head();

private:
    enum class Verdict { more, none, named, family };

    // Reads the start of the document `bytes` [0, length), `complete` when no
    // more bytes will join it; scans only what it has not scanned before.
    Verdict judge(const char* bytes, std::size_t length, bool complete);
    // judge for an ASCII-compatible document, after the family is known.
    Verdict judge_ascii(const char* bytes, std::size_t length, bool complete);
    // judge for an EBCDIC document: its bytes read as ASCII first.
    Verdict judge_ebcdic(const char* bytes, std::size_t length, bool complete);
    // Appends `length` bytes of a piece to the head.
    void collect(const char* piece, std::size_t length);
    void settle_on(Verdict verdict);

    bool m_settled = false;
    InputFamily m_family = InputFamily::other;
    bool m_has_owner_name = false;
    char m_name[kLongestName + 1] = {};
    int m_byte_order_mark = 0;
    // Where judge goes on scanning, and where the declaration's inside begins.
    std::size_t m_scanned = 0;
    char* m_head = nullptr;
    std::size_t m_head_length = 0;
    std::size_t m_head_capacity = 0;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_ENCODING_SETTLER_H
