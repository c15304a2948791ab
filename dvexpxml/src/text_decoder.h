// SPDX-License-Identifier: MIT
// TextDecoder: one encoding's decoder, turning the owner's bytes of a
// document into the UTF-8 that the engine reads.
//
// Every encoding that the engine does not read itself passes through one of
// these, on one route: the parser settles the encoding, makes its decoder,
// and hands the engine what the decoder writes (named to the engine as
// UTF-8, so that it ignores the declared name).
//
// Errors are left to the engine, so that they read as they would in UTF-8 at
// the same place: a sequence the encoding refuses is written as the single
// byte 0xFF, which the engine refuses as bad UTF-8 at that very character;
// a sequence cut by the end of the document (decode with `final` set) is
// written as a lone UTF-8 lead byte, which the engine reports as a partial
// character. Decoding may go on after an error; the engine stops there.
#ifndef DVEXPXML_TEXT_DECODER_H
#define DVEXPXML_TEXT_DECODER_H

#include <cstddef>

#include "byte_run_log.h"

namespace dvexpxml::detail {

class TextDecoder {
public:
    virtual ~TextDecoder() = default;

    // The most UTF-8 bytes that decode() writes per input byte it takes,
    // held bytes included (a two-byte sequence may stand for two
    // characters of three bytes each); decode() also writes at most
    // kOutputSlack bytes beyond that bound.
    static constexpr std::size_t kMaxOutputPerByte = 3;
    static constexpr std::size_t kOutputSlack = 8;

    // Decodes `length` bytes at `in` (after the bytes held from the previous
    // call) into `out`, which has room for
    // kMaxOutputPerByte * (held() + length) + kOutputSlack bytes, and
    // returns how many bytes it wrote. All input is taken: the bytes of a
    // sequence that the input ends inside are held and decoded with the next
    // call, or, with `final` set, written as a cut sequence (see above).
    // With `runs` not null, every character written and every run of input
    // that writes nothing is noted there, in order.
    virtual std::size_t decode(const unsigned char* in, std::size_t length, bool final,
                               unsigned char* out, ByteRunLog* runs) = 0;

    // How many input bytes are held from an unfinished sequence.
    virtual std::size_t held() const = 0;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_TEXT_DECODER_H
