// SPDX-License-Identifier: MIT
// What whitespace in text means where it stands: the open elements' state
// that tells indentation from content while a document is read.
//
// Whitespace-only text is indentation where its element holds no other text
// (element-only content) and xml:space="preserve" is not in force; everywhere
// else, and in any text that is not all whitespace, whitespace is content.
// The state is one byte per open element.
#ifndef DVEXPXML_TOOLS_WHITESPACE_SCOPES_H
#define DVEXPXML_TOOLS_WHITESPACE_SCOPES_H

#include <cstddef>
#include <string>
#include <vector>

class WhitespaceScopes {
public:
    // A start tag with its attributes (name, value, ..., null) opens a scope;
    // its xml:space, if any, rules inside it.
    void enter(const char* const* attributes);
    // The end tag closes the innermost scope.
    void leave();
    // Text that is not all whitespace (or a CDATA section) was met in the
    // innermost scope: its element has mixed content.
    void note_text();
    // Whether whitespace-only text met now is content for certain (mixed
    // content so far, or xml:space="preserve"); else it is so only if the
    // element still gets text (see held_blanks.h).
    bool blank_is_content() const;
    // Elements open: 0 outside the root element, 1 in it.
    std::size_t depth() const { return m_open.size(); }

private:
    enum : unsigned char { kPreserve = 1, kHasText = 2 };
    std::vector<unsigned char> m_open;  // one byte per open element
};

// Whether `text` is empty or only spaces, tabs, line feeds and carriage returns.
bool is_blank_text(const char* text);

// `text` with leading and trailing whitespace dropped and every inner run of
// it taken as one space.
std::string collapsed_text(const char* text);

#endif  // DVEXPXML_TOOLS_WHITESPACE_SCOPES_H
