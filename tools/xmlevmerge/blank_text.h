// SPDX-License-Identifier: MIT
// Text told apart from the blanks around it: XML's whitespace is space, tab,
// CR and LF, and indentation is made of nothing else.
#ifndef XMLEVMERGE_BLANK_TEXT_H
#define XMLEVMERGE_BLANK_TEXT_H

#include <string_view>

// XML's whitespace characters.
inline constexpr const char* kXmlBlanks = " \t\r\n";

// Whether `text` is whitespace only (or empty).
inline bool all_blank(std::string_view text) {
    return text.find_first_not_of(kXmlBlanks) == std::string_view::npos;
}

// `text` without the whitespace at its ends; empty when it is all whitespace.
inline std::string_view trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(kXmlBlanks);
    if (first == std::string_view::npos) return std::string_view();
    return text.substr(first, text.find_last_not_of(kXmlBlanks) - first + 1);
}

#endif  // XMLEVMERGE_BLANK_TEXT_H
