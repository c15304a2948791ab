// SPDX-License-Identifier: MIT
// Checks for every XMLString operation on inputs of any length.
#include "formatter_probe.h"

#include <dvexpxml/xml_string.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace fuzz {
namespace {

// The per-attribute scratch area of the tag renderers and of fmtstring.
const size_t kScratchBytes = 4096;

// A NUL-terminated text: the input's bytes up to their first NUL.
std::string c_text(ByteReader& input) {
    std::string text = input.repeated_text(48, 400);
    // After this cut size() equals strlen(), so expected texts built from the string match what a
    // callee sees through c_str().
    return text.substr(0, std::strlen(text.c_str()));
}

// `text` as printf reads it: every '%' doubled.
std::string literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// A printf format with one conversion of the kind `conversions` offers,
// between two literal texts, with only the flags defined for it.
std::string format_from(ByteReader& input, const char* conversions) {
    static const struct {
        char conversion;
        const char* flags;
        bool precision;
    } kinds[] = {{'d', "-+ 0", true}, {'i', "-+ 0", true}, {'u', "-0", true}, {'x', "-#0", true},
                 {'X', "-#0", true},  {'o', "-#0", true},  {'c', "-", false}, {'s', "-", true}};
    std::string format = literal(input.bytes(input.byte() % 16));
    // The cut comes after the doubling but still cannot split a "%%" pair, since it falls only at
    // a NUL. The literal part therefore never leaves a lone '%' in front of the conversion.
    format = format.substr(0, std::strlen(format.c_str()));
    format += '%';

    size_t choices = std::strlen(conversions);
    char conversion = conversions[input.byte() % choices];
    for (const auto& kind : kinds) {
        if (kind.conversion != conversion) continue;
        // The low bits choose flags by their place in the kind's list, 0x40 asks for a width and
        // 0x80 for a precision. No kind has more than four flags, so the uses don't overlap. For
        // 'd', 0x05 gives "%- d".
        uint8_t flag_bits = input.byte();
        for (size_t i = 0; kind.flags[i] != '\0'; ++i) {
            if (flag_bits & (1u << i)) format += kind.flags[i];
        }
        // A width of 0 would read as the '0' flag, undefined for some conversions.
        if (flag_bits & 0x40) format += std::to_string(1 + input.number(99998));
        // The table denies 'c' a precision because printf does not define one for it.
        if (kind.precision && (flag_bits & 0x80)) {
            format += '.' + std::to_string(input.number(9999));
        }
    }
    format += conversion;
    std::string tail = literal(input.bytes(input.byte() % 16));
    return format + tail.substr(0, std::strlen(tail.c_str()));
}

template <typename... Args>
std::string printed(const std::string& format, Args... args) {
    // The first call only measures, and the second writes into a buffer with one more byte for the
    // NUL. Returning by length keeps a NUL that "%c" printed for 0.
    int needed = std::snprintf(nullptr, 0, format.c_str(), args...);
    FUZZ_CHECK(needed >= 0);
    std::vector<char> out(static_cast<size_t>(needed) + 1);
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
    return std::string(out.data(), static_cast<size_t>(needed));
}

// "a b" becomes "a#20b". The loop runs over the string's size, so NULs inside the text are copied
// like other characters.
std::string visible_whitespace(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "#09";
                break;
            case '\n':
                out += "#0a";
                break;
            case '\r':
                out += "#0d";
                break;
            case ' ':
                out += "#20";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Checks that `result` is the object's buffer and holds `expected` when that
// fits, a prefix of it when it does not, NUL-terminated within the capacity.
// `length_recorded`: the operation sets length() (its text may hold NULs).
void check_rendering(const XMLString& s, const char* result, std::string expected,
                     bool length_recorded) {
    FUZZ_CHECK(result == s.c_str());
    // Without a recorded length the rendering ends at its first NUL (a %c of 0).
    if (!length_recorded) expected.resize(std::strlen(expected.c_str()));
    if (s.capacity() <= 0) return;
    size_t capacity = static_cast<size_t>(s.capacity());
    // strnlen returns the capacity when there is no NUL, so the next check fails before
    // result[length] could be read outside the buffer.
    size_t length = length_recorded ? static_cast<size_t>(s.length()) : strnlen(result, capacity);
    FUZZ_CHECK(length < capacity);
    FUZZ_CHECK(result[length] == '\0');
    // One byte is kept for the NUL: with capacity 8, a text of 7 must appear whole, while one of 8
    // may be cut to a shorter prefix.
    if (expected.size() < capacity) {
        FUZZ_CHECK(length == expected.size());
    } else {
        // This bound also keeps the memcmp below inside expected.
        FUZZ_CHECK(length <= expected.size());
    }
    FUZZ_CHECK(std::memcmp(result, expected.data(), length) == 0);
}

// Checks only that the result is NUL-terminated inside the buffer: for
// renderings whose cut inside a scratch area is the implementation's choice.
void check_bounded(const XMLString& s, const char* result) {
    FUZZ_CHECK(result == s.c_str());
    if (s.capacity() <= 0) return;
    FUZZ_CHECK(strnlen(result, static_cast<size_t>(s.capacity())) <
               static_cast<size_t>(s.capacity()));
}

// fmtstart / fmtdecl with up to seven attributes.
void render_tag(XMLString& s, ByteReader& input, bool declaration) {
    std::string name = c_text(input);
    std::vector<std::string> texts;
    for (unsigned i = 0, pairs = input.byte() % 8; i < pairs; ++i) {
        texts.push_back(c_text(input));
        texts.push_back(c_text(input));
    }
    std::vector<const char*> attribs;
    // The pointers are taken only once texts is complete, because a push_back that reallocates
    // would leave earlier ones dangling.
    for (const std::string& text : texts) attribs.push_back(text.c_str());
    attribs.push_back(nullptr);

    std::string expected = (declaration ? "<?" : "<") + name;
    bool each_fits_scratch = true;
    for (size_t i = 0; i < texts.size(); i += 2) {
        std::string rendered = (i == 0 ? " " : ", ") + texts[i] + "=\"" + texts[i + 1] + "\"";
        // The separator and quotes count too: a rendered attribute of 4095 bytes is still compared
        // exactly, and one of 4096 makes the whole tag go to check_bounded.
        each_fits_scratch = each_fits_scratch && rendered.size() < kScratchBytes;
        expected += rendered;
    }
    expected += declaration ? "?>" : ">";

    const char* result = declaration ? s.fmtdecl(name.c_str(), attribs.data())
                                     : s.fmtstart(name.c_str(), attribs.data());
    if (each_fits_scratch) {
        // fmtstart is held to the length it records, while a declaration is measured up to its
        // first NUL.
        check_rendering(s, result, expected, !declaration);
    } else {
        check_bounded(s, result);
    }
}

void render_string(XMLString& s, ByteReader& input, bool counted) {
    std::string format = format_from(input, "s");
    std::string text = c_text(input);
    size_t count = counted ? input.number(static_cast<unsigned>(text.size())) : text.size();
    const char* result = counted ? s.fmtstring(&format[0], text.c_str(), static_cast<int>(count))
                                 : s.fmtstring(&format[0], text.c_str());
    // The limit applies to the bytes handed to the conversion, not to the padded result, so a
    // short text with a large width is still compared exactly.
    if (count < kScratchBytes) {
        check_rendering(s, result, printed(format, text.substr(0, count).c_str()), false);
    } else {
        check_bounded(s, result);
    }
}

void render_cut_text(XMLString& s, ByteReader& input) {
    std::string text = c_text(input);
    const char* result = s.fmtchar(text.c_str());
    // Three dots and the NUL need four bytes, so below that only termination is checked.
    if (s.capacity() < 4) {
        check_bounded(s, result);
        return;
    }
    // With capacity 10, keep is 6: "abcdefgh" becomes "abcdef...", nine characters, which is
    // capacity - 1. A text of 7 is cut as well, although it would fit without the dots.
    size_t keep = static_cast<size_t>(s.capacity()) - 4;
    std::string expected = text.size() > keep ? text.substr(0, keep) + "..." : text;
    check_rendering(s, result, expected, false);
    if (text.size() > keep) FUZZ_CHECK(s.length() == s.capacity() - 1);
}

void render_visible(XMLString& s, ByteReader& input, bool counted) {
    std::string text = input.repeated_text(48, 400);
    if (!counted) {
        text = text.substr(0, std::strlen(text.c_str()));
        check_rendering(s, s.xmlformat(text.c_str()), visible_whitespace(text), true);
        return;
    }
    // Values below 16 give the counts 0 to -15, for which the result must be empty. Other values
    // draw a count bounded by the text's size.
    uint8_t how = input.byte();
    int count = how < 16 ? -static_cast<int>(how)
                         : static_cast<int>(input.number(static_cast<unsigned>(text.size())));
    // The test on count also keeps a negative value from reaching substr, where it would turn into
    // a huge length.
    std::string expected = count > 0 ? visible_whitespace(text.substr(0, count)) : std::string();
    check_rendering(s, s.xmlformat(text.data(), count), expected, true);
}

void run_one(XMLString& s, ByteReader& input) {
    // The remainder runs from 0 to 10, so default stands for 10 alone.
    switch (input.byte() % 11) {
        case 0:
            render_visible(s, input, false);
            break;
        case 1:
            render_visible(s, input, true);
            break;
        case 2:
            render_tag(s, input, false);
            break;
        case 3:
            render_tag(s, input, true);
            break;
        case 4: {
            std::string name = c_text(input);
            check_rendering(s, s.fmtend(name.c_str()), "</" + name + ">", true);
            break;
        }
        case 5: {
            std::string text = c_text(input);
            check_rendering(s, s.fmtcdata(text.c_str()), "<![CDATA[" + text + "]]>", false);
            break;
        }
        case 6:
            render_cut_text(s, input);
            break;
        case 7: {
            std::string text = c_text(input);
            // The count may exceed the text's length. substr stops at the end of the text, and
            // fmtchar is expected to do the same.
            int count = static_cast<int>(input.number(static_cast<unsigned>(text.size()) + 64));
            check_rendering(s, s.fmtchar(text.c_str(), count), text.substr(0, count), false);
            break;
        }
        case 8: {
            std::string format = format_from(input, "diuxXoc");
            unsigned bits = input.number(0xffff);
            // The multiplication copies the 16 drawn bits into both halves, which reaches large
            // and negative values. A draw of 0x7fff gives 0x7fff7fff + 0x8000 = 0x7fffffff, the
            // largest 32-bit int.
            if (input.byte() & 1) bits = bits * 65537u + 0x8000u;
            int value = static_cast<int>(bits);
            check_rendering(s, s.fmtint(&format[0], value), printed(format, value), false);
            break;
        }
        case 9:
            render_string(s, input, true);
            break;
        default:
            render_string(s, input, false);
            break;
    }
}

}  // namespace

void probe_formatter(ByteReader& input) {
    XMLString s(static_cast<int>(input.number(8200)));
    // All steps share one object, so each operation writes over what the previous one left in the
    // buffer. Input that ends early means fewer than eight steps, or none.
    for (int step = 0; step < 8 && !input.empty(); ++step) run_one(s, input);
}

}  // namespace fuzz
