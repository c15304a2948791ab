// SPDX-License-Identifier: MIT
// UTF-8 as it stands, for the labels of UTF-8 that the engine does not know
// by name ("utf8", "unicode-1-1-utf-8", ...): the bytes are copied, and the
// engine, reading them as UTF-8, refuses what is not.
#include <cstring>

#include "decoder_output.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

class Utf8Decoder final : public TextDecoder {
public:
    std::size_t decode(const unsigned char* in, std::size_t length, bool /*final*/,
                       unsigned char* out, ByteRunLog* runs) override {
        if (length > 0) {
            std::memcpy(out, in, length);
        }
        if (runs != nullptr) {
            // Byte for byte: a place in the copy is the same place in the input.
            for (std::size_t i = 0; i < length; ++i) {
                runs->note(1, 1);
            }
        }
        return length;
    }

    std::size_t held() const override { return 0; }
};

}  // namespace

std::unique_ptr<TextDecoder> make_utf8_decoder() { return std::make_unique<Utf8Decoder>(); }

}  // namespace dvexpxml::detail
