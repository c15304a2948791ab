// SPDX-License-Identifier: MIT
// Text converted by iconv, for tests that write documents in an encoding
// from UTF-8 and check that they read back the same.
#ifndef DVEXPXML_TEST_ICONV_TEXT_H
#define DVEXPXML_TEST_ICONV_TEXT_H

#include <iconv.h>

#include <string>

// `text` converted from encoding `from` to `to` by iconv; false when iconv
// does not know either name or cannot convert every character.
inline bool iconv_convert(const std::string& text, const char* from, const char* to,
                          std::string& out) {
    iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
    std::string input = text;
    out.assign(input.size() * 4 + 16, '\0');
    char* in = input.data();
    std::size_t in_left = input.size();
    char* to_at = out.data();
    std::size_t out_left = out.size();
    bool ok =
        iconv(descriptor, &in, &in_left, &to_at, &out_left) != static_cast<std::size_t>(-1) &&
        iconv(descriptor, nullptr, nullptr, &to_at, &out_left) != static_cast<std::size_t>(-1);
    iconv_close(descriptor);
    out.resize(out.size() - out_left);
    return ok;
}

#endif  // DVEXPXML_TEST_ICONV_TEXT_H
