// SPDX-License-Identifier: MIT
// Names to routes (encoding_catalog.h), through the Encoding Standard's label
// table (encoding_tables.h) and the names the engine and the library's own
// decoders read.
#include "encoding_catalog.h"

#include <algorithm>
#include <cstring>

#include "encoding_tables.h"

namespace dvexpxml::detail {
namespace {

// Longer than any name matched here: a longer name goes to iconv as it is.
constexpr std::size_t kLongestLabel = 63;

struct NamedRoute {
    const char* name;  // in lower case
    EncodingRoute route;
    const char* encoding;
};

// Looked up before the label table: the engine's own names (as the engine
// matches them), the other names of two of them, UTF-32 and UTF-7.
constexpr NamedRoute kNamedRoutes[] = {
    {"utf-8", EncodingRoute::engine, "UTF-8"},
    {"utf-16", EncodingRoute::engine, "UTF-16"},
    {"utf-16be", EncodingRoute::engine, "UTF-16BE"},
    {"utf-16le", EncodingRoute::engine, "UTF-16LE"},
    {"iso-8859-1", EncodingRoute::engine, "ISO-8859-1"},
    {"us-ascii", EncodingRoute::engine, "US-ASCII"},
    {"utf-32", EncodingRoute::own, "UTF-32"},
    {"utf-32be", EncodingRoute::own, "UTF-32BE"},
    {"utf-32le", EncodingRoute::own, "UTF-32LE"},
    {"ucs-4", EncodingRoute::own, "UTF-32"},
    {"ucs-4be", EncodingRoute::own, "UTF-32BE"},
    {"ucs-4le", EncodingRoute::own, "UTF-32LE"},
    {"iso-10646-ucs-4", EncodingRoute::own, "UTF-32"},
    {"csucs4", EncodingRoute::own, "UTF-32"},
    // The standard reads these as windows-1252; they are ISO-8859-1's and
    // US-ASCII's other names, which stored documents and peers read as
    // Latin-1 and ASCII, as the engine reads its own two names. iconv reads
    // them so (and refuses ASCII's bytes above 0x7F); the encoding named
    // is what they read as, for the listing.
    {"ansi_x3.4-1968", EncodingRoute::iconv, "US-ASCII"},
    {"ascii", EncodingRoute::iconv, "US-ASCII"},
    {"cp819", EncodingRoute::iconv, "ISO-8859-1"},
    {"csisolatin1", EncodingRoute::iconv, "ISO-8859-1"},
    {"ibm819", EncodingRoute::iconv, "ISO-8859-1"},
    {"iso-ir-100", EncodingRoute::iconv, "ISO-8859-1"},
    {"iso8859-1", EncodingRoute::iconv, "ISO-8859-1"},
    {"iso88591", EncodingRoute::iconv, "ISO-8859-1"},
    {"iso_8859-1", EncodingRoute::iconv, "ISO-8859-1"},
    {"iso_8859-1:1987", EncodingRoute::iconv, "ISO-8859-1"},
    {"l1", EncodingRoute::iconv, "ISO-8859-1"},
    {"latin1", EncodingRoute::iconv, "ISO-8859-1"},
    {"utf-7", EncodingRoute::unknown, nullptr},
    {"utf7", EncodingRoute::unknown, nullptr},
    {"unicode-1-1-utf-7", EncodingRoute::unknown, nullptr},
    {"csunicode11utf7", EncodingRoute::unknown, nullptr},
    {"unicode-2-0-utf-7", EncodingRoute::unknown, nullptr},
    {"x-unicode-2-0-utf-7", EncodingRoute::unknown, nullptr},
};

bool is_ascii_whitespace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// `name` trimmed and in lower case into `label`; false when it is longer
// than kLongestLabel.
bool normalise(const char* name, char (&label)[kLongestLabel + 1]) {
    const char* begin = name;
    const char* end = name + std::strlen(name);
    while (begin < end && is_ascii_whitespace(*begin)) {
        ++begin;
    }
    while (end > begin && is_ascii_whitespace(end[-1])) {
        --end;
    }
    const std::size_t length = static_cast<std::size_t>(end - begin);
    if (length > kLongestLabel) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = begin[i];
        label[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    label[length] = '\0';
    return true;
}

// The standard's encoding for a label in lower case, or null.
const char* standard_encoding(const char* label) {
    const tables::EncodingLabel* const end = tables::kEncodingLabels + tables::kEncodingLabelCount;
    const tables::EncodingLabel* const found =
        std::lower_bound(tables::kEncodingLabels, end, label,
                         [](const tables::EncodingLabel& entry, const char* key) {
                             return std::strcmp(entry.label, key) < 0;
                         });
    return found != end && std::strcmp(found->label, label) == 0 ? found->encoding : nullptr;
}

// A standard encoding that the engine reads itself.
EncodingChoice engine_or_standard(const char* encoding) {
    if (std::strcmp(encoding, "UTF-8") == 0 || std::strcmp(encoding, "UTF-16LE") == 0 ||
        std::strcmp(encoding, "UTF-16BE") == 0) {
        return {EncodingRoute::engine, encoding};
    }
    if (std::strcmp(encoding, "replacement") == 0) {
        return {EncodingRoute::unknown, nullptr};
    }
    return {EncodingRoute::standard, encoding};
}

}  // namespace

EncodingChoice choose_encoding(const char* name) {
    char label[kLongestLabel + 1];
    if (!normalise(name, label)) {
        return {EncodingRoute::iconv, nullptr};
    }
    if (label[0] == '\0') {
        return {EncodingRoute::unknown, nullptr};
    }
    for (const NamedRoute& named : kNamedRoutes) {
        if (std::strcmp(named.name, label) == 0) {
            return {named.route, named.encoding};
        }
    }
    const char* const encoding = standard_encoding(label);
    return encoding != nullptr ? engine_or_standard(encoding)
                               : EncodingChoice{EncodingRoute::iconv, nullptr};
}

const char* catalog_name(std::size_t index) {
    return index < sizeof kNamedRoutes / sizeof kNamedRoutes[0] ? kNamedRoutes[index].name
                                                                : nullptr;
}

bool is_engine_name(const char* name) {
    static const char* const kEngineNames[] = {"utf-8",    "utf-16",     "utf-16be",
                                               "utf-16le", "iso-8859-1", "us-ascii"};
    for (const char* own : kEngineNames) {
        const char* a = name;
        const char* b = own;
        while (*a != '\0' && (*a == *b || (*a >= 'A' && *a <= 'Z' && *a - 'A' + 'a' == *b))) {
            ++a;
            ++b;
        }
        if (*a == '\0' && *b == '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace dvexpxml::detail
