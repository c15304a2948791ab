// SPDX-License-Identifier: MIT
// The decoder of a chosen encoding (encoding_catalog.h): the Encoding
// Standard's by its name there, or the library's UTF-32 decoder.
#include <cstring>

#include "encoding_catalog.h"
#include "encoding_tables.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

// Looks first in the table of named makers, then in the single-byte indexes, and gives null when
// neither holds the name. Both comparisons are exact and case-sensitive, so the name must be
// spelled as in these tables.
std::unique_ptr<TextDecoder> make_standard_decoder(const char* encoding) {
    struct Maker {
        const char* encoding;
        std::unique_ptr<TextDecoder> (*make)();
    };
    // GBK and gb18030 share one decoder, so a change to it affects both names.
    static constexpr Maker kMakers[] = {
        {"Shift_JIS", make_shift_jis_decoder},
        {"EUC-JP", make_euc_jp_decoder},
        {"ISO-2022-JP", make_iso_2022_jp_decoder},
        {"EUC-KR", make_euc_kr_decoder},
        {"GBK", make_gb18030_decoder},
        {"gb18030", make_gb18030_decoder},
        {"Big5", make_big5_decoder},
        {"x-user-defined", make_x_user_defined_decoder},
    };
    for (const Maker& maker : kMakers) {
        if (std::strcmp(maker.encoding, encoding) == 0) {
            return maker.make();
        }
    }
    for (std::size_t i = 0; i < tables::kSingleByteIndexCount; ++i) {
        if (std::strcmp(tables::kSingleByteIndexes[i].name, encoding) == 0) {
            return make_single_byte_decoder(tables::kSingleByteIndexes[i].code_points);
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TextDecoder> make_chosen_decoder(const EncodingChoice& choice) {
    if (choice.route == EncodingRoute::standard) {
        return make_standard_decoder(choice.encoding);
    }
    // The engine, iconv and unknown routes give null here; make_decoder handles those itself and
    // calls this function only for the standard and own routes.
    if (choice.route != EncodingRoute::own) {
        return nullptr;
    }
    if (std::strcmp(choice.encoding, "UTF-32BE") == 0) {
        return make_utf32_decoder(true);
    }
    if (std::strcmp(choice.encoding, "UTF-32LE") == 0) {
        return make_utf32_decoder(false);
    }
    // Every other name on the own route ends here, so an encoding added to that route needs its
    // own test above.
    return make_utf32_decoder_by_mark();
}

}  // namespace dvexpxml::detail
