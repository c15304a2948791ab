// SPDX-License-Identifier: MIT
// make_decoder: the family the first bytes showed, then the name's route
// (encoding_catalog.h): the Encoding Standard's decoders and the library's
// own, the engine's encodings, and iconv for the rest.
#include "decoder_factory.h"

#include <cstring>

#include "encoding_catalog.h"
#include "iconv_table_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {

namespace {

// An encoding the engine reads, under a label it does not know itself.
// A UTF-16 label that a declaration (ASCII) gives is left to the engine,
// which refuses it as an unknown encoding.
std::unique_ptr<TextDecoder> make_engine_decoder(const EncodingChoice& choice, const char* name,
                                                 bool by_owner) {
    if (is_engine_name(name)) return nullptr;
    if (std::strcmp(choice.encoding, "UTF-8") == 0) return make_utf8_decoder();
    if (!by_owner) return nullptr;
    return make_utf16_decoder(std::strcmp(choice.encoding, "UTF-16BE") == 0);
}

}  // namespace

std::unique_ptr<TextDecoder> make_decoder(const char* name, InputFamily family, bool by_owner) {
    if (family == InputFamily::utf32be || family == InputFamily::utf32le) {
        return make_utf32_decoder(family == InputFamily::utf32be);
    }
    if (name == nullptr || name[0] == '\0') return nullptr;
    if (family == InputFamily::ebcdic) return make_iconv_single_byte_decoder(name);
    const EncodingChoice choice = choose_encoding(name);
    switch (choice.route) {
        case EncodingRoute::engine:
            return make_engine_decoder(choice, name, by_owner);
        case EncodingRoute::standard:
        case EncodingRoute::own:
            return make_chosen_decoder(choice);
        case EncodingRoute::unknown:
            return nullptr;
        case EncodingRoute::iconv:
            break;
    }
    if (std::unique_ptr<TextDecoder> decoder = IconvTableDecoder::create(name)) return decoder;
    // A code page that does not keep ASCII (EBCDIC), named by the owner.
    return make_iconv_single_byte_decoder(name);
}

}  // namespace dvexpxml::detail
