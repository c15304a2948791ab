// SPDX-License-Identifier: MIT
#include "own_offsets.h"

#include <iconv.h>

#include <map>
#include <string>

namespace {

// Bytes of the UTF-8 sequence `lead` opens (1 for a byte that opens none).
std::size_t sequence_length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// How many bytes each character takes in one encoding.
class CharacterWidths {
public:
    explicit CharacterWidths(const DocumentEncoding& encoding) : m_name(encoding.name) {
        if (m_name == "UTF-8") {
            m_kind = Kind::utf8;
        } else if (m_name == "UTF-16LE" || m_name == "UTF-16BE") {
            m_kind = Kind::utf16;
        } else if (m_name == "UTF-32LE" || m_name == "UTF-32BE") {
            m_kind = Kind::utf32;
        } else {
            // Shift states (ISO-2022-JP's escapes) are written between
            // characters: every one goes through one converter in order.
            m_kind = m_name.find("2022") != std::string::npos ? Kind::stateful : Kind::measured;
            m_cd = iconv_open(m_name.c_str(), "UTF-8");
        }
    }
    ~CharacterWidths() {
        if (m_cd != kNone) iconv_close(m_cd);
    }
    CharacterWidths(const CharacterWidths&) = delete;
    CharacterWidths& operator=(const CharacterWidths&) = delete;

    // Bytes an ASCII character takes.
    std::size_t ascii() const { return m_kind == Kind::utf16 ? 2 : m_kind == Kind::utf32 ? 4 : 1; }

    // Bytes the character `utf8` takes.
    std::size_t of(std::string_view utf8) {
        switch (m_kind) {
            case Kind::utf8:
                return utf8.size();
            case Kind::utf16:
                return utf8.size() == 4 ? 4 : 2;
            case Kind::utf32:
                return 4;
            case Kind::measured:
                if (utf8.size() == 1) return 1;  // ASCII: one byte where markup is one
                return measured(utf8);
            case Kind::stateful:
                return converted(utf8);
        }
        return utf8.size();
    }

private:
    enum class Kind { utf8, utf16, utf32, measured, stateful };

    // The width of a character in a stateless encoding, asked once.
    std::size_t measured(std::string_view utf8) {
        auto known = m_known.find(std::string(utf8));
        if (known != m_known.end()) return known->second;
        std::size_t width = converted(utf8);
        m_known.emplace(std::string(utf8), width);
        return width;
    }

    // The bytes the converter writes for `utf8`; as many as it has where it
    // writes none (a character the document cannot have held).
    std::size_t converted(std::string_view utf8) {
        if (m_cd == kNone) return utf8.size();
        std::string in(utf8);
        char out[32];
        char* src = &in[0];
        std::size_t left = in.size();
        char* dst = out;
        std::size_t room = sizeof out;
        if (iconv(m_cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0)
            return utf8.size();
        return static_cast<std::size_t>(dst - out);
    }

    const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    std::string m_name;
    Kind m_kind = Kind::utf8;
    iconv_t m_cd = kNone;
    std::map<std::string, std::size_t> m_known;
};

}  // namespace

std::vector<std::uint64_t> own_offsets(std::string_view form, const FormOrigin& origin,
                                       const std::vector<std::uint64_t>& offsets) {
    CharacterWidths widths(origin.encoding);
    const DeclarationEdit& edit = origin.edit;
    const bool edited = edit.removed > 0 || edit.inserted > 0;
    std::vector<std::uint64_t> own;
    own.reserve(offsets.size());
    std::uint64_t own_at = origin.encoding.byte_order_mark.size();
    std::size_t at = 0;
    bool edit_passed = !edited;
    for (std::uint64_t target : offsets) {
        // A region that opens the document takes its byte-order mark in, as
        // the first event's bytes do when the inputs merge as they are.
        if (target == 0) {
            own.push_back(0);
            continue;
        }
        while (at < target && at < form.size()) {
            if (!edit_passed && at == edit.at) {
                if (target < edit.at + edit.inserted) break;  // inside the rewritten value
                own_at += edit.removed * widths.ascii();
                at += edit.inserted;
                edit_passed = true;
                continue;
            }
            std::size_t length = sequence_length(static_cast<unsigned char>(form[at]));
            if (length > form.size() - at) length = form.size() - at;
            own_at += widths.of(form.substr(at, length));
            at += length;
        }
        own.push_back(own_at);
    }
    return own;
}
