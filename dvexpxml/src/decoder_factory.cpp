// SPDX-License-Identifier: MIT
// make_decoder: the engine's own encodings first, then the decoders.
#include "decoder_factory.h"

#include "iconv_table_decoder.h"

namespace dvexpxml::detail {

namespace {

// ASCII case-insensitive equality, as the engine compares encoding names.
bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

// Whether the engine reads `name` itself.
bool engine_reads(const char* name) {
    static const char* const kEngineOwn[] = {"ISO-8859-1", "US-ASCII", "UTF-8",
                                             "UTF-16",     "UTF-16BE", "UTF-16LE"};
    for (const char* own : kEngineOwn) {
        if (same_name(name, own)) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<TextDecoder> make_decoder(const char* name) {
    if (name == nullptr || name[0] == '\0' || engine_reads(name)) return nullptr;
    return IconvTableDecoder::create(name);
}

}  // namespace dvexpxml::detail
