// SPDX-License-Identifier: MIT
// Harness: a well-formed UTF-8 document re-encoded as UTF-16 (both byte
// orders, with and without a byte order mark), as ISO-8859-1, as UTF-32 (both
// orders, with and without a byte order mark, found from its first bytes or
// named by the owner), and in the encodings the library decodes by the
// Encoding Standard: KOI8-R (single-byte), EUC-JP (with its 0x8E and 0x8F
// forms), Shift_JIS, EUC-KR, GBK, Big5, gb18030 (with its four-byte form) and
// ISO-2022-JP (with its escape sequences), each when every character fits
// (written by encoders made from the library's decoders, standard_encoder.h),
// must give the same events as the UTF-8 original, apart from the XML
// declaration's encoding value, fed whole, in pieces, and (every multibyte
// form) in pieces smaller than one character, in both whitespace modes. A
// document whose declaration names its encoding must give the same events
// again with the declaration padded far past its usual length (against the
// UTF-8 original padded alike): however long, the declaration settles the
// encoding the same way. The spans of each must rebuild it in its own bytes.
//
// Input: the UTF-8 document itself; inputs that are not strict UTF-8 or not
// well-formed are skipped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "event_recorder.h"
#include "fuzz_check.h"
#include "standard_encoder.h"
#include "transcode.h"

namespace {

const char kUtf8Bom[] = "\xef\xbb\xbf";

// The encodings expat lacks, decoded by the library; names no longer than
// "ISO-2022-JP".
const char* const kStandardEncodings[] = {"KOI8-R", "EUC-JP", "Shift_JIS", "EUC-KR",
                                          "GBK",    "Big5",   "gb18030",   "ISO-2022-JP"};

// Blanks added after the declared name in the padded form.
const size_t kDeclarationPadding = 700;

// One more than the longest encoding name written into a declaration
// ("ISO-2022-JP"): every name is padded with blanks after its closing quote to
// this width, so every relabelled document keeps its later characters in the
// same columns, and every one has a blank before the next pseudo-attribute
// (the original value may have run straight into it, which each relabelling
// would otherwise keep or mend depending on the name's length).
const size_t kNameWidth = 12;

// The document with the value of its XML declaration's encoding
// pseudo-attribute replaced by `name`, and `padding` blanks more after it.
// `declared` tells whether there was one.
std::string with_declared_encoding(const std::string& document, const std::string& name,
                                   bool& declared, size_t padding = 0) {
    declared = false;
    bool has_declaration = document.compare(0, 5, "<?xml") == 0 && document.size() > 5 &&
                           std::string(" \t\r\n").find(document[5]) != std::string::npos;
    if (!has_declaration) return document;
    size_t end = document.find("?>");
    size_t at = document.find("encoding", 5);
    if (end == std::string::npos || at == std::string::npos || at > end) return document;
    at = document.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string::npos || document[at] != '=') return document;
    at = document.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || (document[at] != '"' && document[at] != '\'')) return document;
    size_t close = document.find(document[at], at + 1);
    if (close == std::string::npos || close > end) return document;
    declared = true;
    std::string blanks(kNameWidth - name.size() + padding, ' ');
    return document.substr(0, at + 1) + name + document[close] + blanks +
           document.substr(close + 1);
}

// The events with every XML declaration's encoding value blanked out.
std::vector<std::string> without_encoding_value(std::vector<std::string> events) {
    static const std::string kToken = "[encoding][";
    for (std::string& event : events) {
        if (event.compare(0, 8, "xmldecl ") != 0) continue;
        size_t at = event.find(kToken);
        if (at == std::string::npos) continue;
        size_t value = at + kToken.size();
        size_t close = event.find(']', value);
        if (close != std::string::npos) event.replace(value, close - value, "*");
    }
    return events;
}

// Three cut positions in [0, length] spread by a hash of the document, and
// one that splits the first character.
std::vector<size_t> cuts_for(const std::string& document, size_t length) {
    uint64_t hash = 1469598103934665603ull;
    for (char c : document) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    std::vector<size_t> cuts = {1, hash % (length + 1), (hash >> 21) % (length + 1),
                                (hash >> 42) % (length + 1)};
    for (size_t& cut : cuts) cut = std::min(cut, length);
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Cuts every `step` bytes of [0, length).
std::vector<size_t> every(size_t step, size_t length) {
    std::vector<size_t> cuts;
    for (size_t cut = step; cut < length; cut += step) cuts.push_back(cut);
    return cuts;
}

struct Encoded {
    std::string bytes;
    const char* constructor_encoding;  // null: the engine detects it
    bool bom;                          // begins with a byte order mark
    bool multibyte;                    // some character takes more than one byte
};

// The events of `encoded` fed in the pieces ending at `cuts`; when it is
// accepted, its spans must rebuild it in its own bytes.
std::vector<std::string> events_of(const Encoded& encoded, int keep_white,
                                   const std::vector<size_t>& cuts, bool& accepted) {
    fuzz::EventRecorder recorder(encoded.constructor_encoding, keep_white);
    accepted = recorder.feed(encoded.bytes, cuts, false);
    if (accepted) recorder.check_rebuilds(encoded.bytes, true);
    return without_encoding_value(recorder.events());
}

// Every re-encoding of the document that is to give the reference events,
// its declaration (if any) padded by `padding` blanks.
std::vector<Encoded> encodings_of(const std::string& document,
                                  const std::vector<uint32_t>& code_points, size_t padding) {
    bool declared = false;
    std::vector<Encoded> encoded;
    auto utf16 = [&](const char* declared_name, bool big_endian, bool bom,
                     const char* constructor_encoding) {
        std::vector<uint32_t> points;
        fuzz::decode_utf8(with_declared_encoding(document, declared_name, declared, padding),
                          points);
        if (bom) points.insert(points.begin(), 0xfeff);
        encoded.push_back(
            {fuzz::encode_utf16(points, big_endian), constructor_encoding, bom, true});
    };
    utf16("UTF-16", false, true, nullptr);
    utf16("UTF-16", true, true, nullptr);
    utf16("UTF-16LE", false, false, "UTF-16LE");
    utf16("UTF-16BE", true, false, "UTF-16BE");

    std::string latin1;
    if (fuzz::encode_latin1(code_points, latin1)) {
        std::string relabelled = with_declared_encoding(latin1, "ISO-8859-1", declared, padding);
        encoded.push_back({relabelled, declared ? nullptr : "ISO-8859-1", false, false});
    }

    for (const char* name : kStandardEncodings) {
        std::string bytes;
        std::vector<uint32_t> points;
        fuzz::decode_utf8(with_declared_encoding(document, name, declared, padding), points);
        if (fuzz::encode_standard(points, name, bytes)) {
            const bool multibyte = std::any_of(bytes.begin(), bytes.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0x80 || c == 0x1b;
            });
            encoded.push_back({bytes, declared ? nullptr : name, false, multibyte});
        }
    }

    // UTF-32: found from its first bytes (a byte order mark, or "<"), or
    // else named by the owner.
    for (bool big_endian : {false, true}) {
        for (bool bom : {false, true}) {
            std::vector<uint32_t> points;
            fuzz::decode_utf8(with_declared_encoding(document, "UTF-32", declared, padding),
                              points);
            const bool found = bom || (!points.empty() && points[0] == '<');
            if (bom) points.insert(points.begin(), 0xfeff);
            std::string bytes;
            fuzz::encode_standard(points, big_endian ? "UTF-32BE" : "UTF-32LE", bytes);
            encoded.push_back({bytes,
                               found        ? nullptr
                               : big_endian ? "UTF-32BE"
                                            : "UTF-32LE",
                               bom, true});
        }
    }
    return encoded;
}

// Checks every re-encoding of the document, its declaration padded by
// `padding` blanks, against the UTF-8 original padded alike; false when the
// original itself is not accepted (the input is then skipped).
bool check_encodings(const std::string& document, const std::vector<uint32_t>& code_points,
                     size_t padding) {
    // A document that has a byte order mark is compared with the UTF-8
    // original that has one (and the two originals give the same positions:
    // the mark moves no column).
    bool declared = false;
    std::string relabelled = with_declared_encoding(document, "UTF-8", declared, padding);
    Encoded originals[] = {{relabelled, nullptr, false, false},
                           {kUtf8Bom + relabelled, nullptr, true, false}};
    std::vector<Encoded> encodings = encodings_of(document, code_points, padding);

    for (int keep_white = 0; keep_white <= 1; ++keep_white) {
        bool accepted = false;
        std::vector<std::string> references[2];
        for (const Encoded& original : originals) {
            references[original.bom] = events_of(original, keep_white, {}, accepted);
            if (!accepted) return false;
        }
        fuzz::check_same_events(references[1], references[0], "with a byte order mark");
        for (const Encoded& encoded : encodings) {
            const std::vector<std::string>& reference = references[encoded.bom];
            const size_t length = encoded.bytes.size();
            fuzz::check_same_events(events_of(encoded, keep_white, {}, accepted), reference,
                                    "re-encoded");
            FUZZ_CHECK(accepted);
            std::vector<size_t> cuts = cuts_for(document, length);
            fuzz::check_same_events(events_of(encoded, keep_white, cuts, accepted), reference,
                                    "re-encoded, in pieces");
            FUZZ_CHECK(accepted);
            if (!encoded.multibyte) continue;
            // Pieces of one to three bytes: most end inside a character.
            const size_t step = 1 + cuts[1] % 3;
            fuzz::check_same_events(events_of(encoded, keep_white, every(step, length), accepted),
                                    reference, "re-encoded, in pieces smaller than a character");
            FUZZ_CHECK(accepted);
        }
    }
    return declared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string document(reinterpret_cast<const char*>(data), size);
    if (document.compare(0, 3, kUtf8Bom) == 0) document.erase(0, 3);
    std::vector<uint32_t> code_points;
    if (!fuzz::decode_utf8(document, code_points)) return 0;

    // A document whose declaration names an encoding once more, padded.
    if (check_encodings(document, code_points, 0)) {
        check_encodings(document, code_points, kDeclarationPadding);
    }
    return 0;
}
