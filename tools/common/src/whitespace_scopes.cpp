// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/whitespace_scopes.h>

#include <cstring>

namespace {

// Tells whitespace that counts from whitespace that does not. A stack holds one byte of flags per
// open element: enter() pushes the xml:space state, note_text() marks the innermost element, and
// blank_is_content() holds if either flag is set there.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void WhitespaceScopes::enter(const char* const* attributes) {
    // The mask keeps the parent's kHasText from passing to the child.
    unsigned char inherited = m_open.empty() ? 0 : (m_open.back() & kPreserve);
    for (const char* const* a = attributes; *a != nullptr; a += 2) {
        if (std::strcmp(a[0], "xml:space") != 0) continue;
        if (std::strcmp(a[1], "preserve") == 0) inherited = kPreserve;
        if (std::strcmp(a[1], "default") == 0) inherited = 0;
    }
    m_open.push_back(inherited);
}

void WhitespaceScopes::leave() {
    if (!m_open.empty()) m_open.pop_back();
}

void WhitespaceScopes::note_text() {
    if (!m_open.empty()) m_open.back() |= kHasText;
}

bool WhitespaceScopes::blank_is_content() const { return !m_open.empty() && m_open.back() != 0; }

bool is_blank_text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (!is_space(*p)) return false;
    }
    return true;
}

std::string collapsed_text(const char* text) {
    std::string out;
    bool pending_space = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (is_space(*p)) {
            // Leading blanks leave nothing pending and trailing ones are never written: " a \n b "
            // becomes "a b".
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out += ' ';
        pending_space = false;
        out += *p;
    }
    return out;
}
