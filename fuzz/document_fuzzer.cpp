// SPDX-License-Identifier: MIT
// Harness: one document fed whole and fed in pieces must give the same events
// and byte spans, in both whitespace modes, every handler's text must be
// NUL-terminated inside the buffer it comes from, and the spans of a document
// the parser accepts must rebuild it byte for byte.
//
// Input: one control byte (bits 0-3: number of cuts; bits 4-5: the encoding
// named to the constructor; bit 6: the final flag comes on an extra empty
// piece; bit 7: also fed in pieces of one to three bytes, smaller than a
// character of most multibyte encodings, the size from the number of cuts),
// two bytes per cut position, then the document (which may declare any
// encoding, those the parser decodes before the engine included).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "event_recorder.h"
#include "fuzz_check.h"

namespace {

// null lets the engine detect the encoding from the document.
const char* const kEncodings[] = {nullptr, "UTF-8", "ISO-8859-1", "UTF-16"};

// `count` positions of two bytes each; the document's length is not known
// yet, so they are brought into it afterwards (fit_cuts).
std::vector<size_t> cuts_from(fuzz::ByteReader& input, unsigned count) {
    std::vector<size_t> cuts;
    for (unsigned i = 0; i < count; ++i) cuts.push_back(input.number(0xffff));
    return cuts;
}

// Brings every cut into [0, length] and puts them in order.
void fit_cuts(std::vector<size_t>& cuts, size_t length) {
    for (size_t& cut : cuts) cut %= length + 1;
    std::sort(cuts.begin(), cuts.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader input(data, size);
    uint8_t control = input.byte();
    unsigned cut_count = control & 0x0f;
    const char* encoding = kEncodings[(control >> 4) & 3];
    bool empty_final = (control & 0x40) != 0;
    bool small_pieces = (control & 0x80) != 0;

    std::vector<size_t> cuts = cuts_from(input, cut_count);
    std::string document = input.rest();
    fit_cuts(cuts, document.size());

    for (int keep_white = 0; keep_white <= 1; ++keep_white) {
        fuzz::EventRecorder whole(encoding, keep_white);
        bool whole_ok = whole.feed(document, {}, false);
        fuzz::EventRecorder split(encoding, keep_white);
        bool split_ok = split.feed(document, cuts, empty_final);
        FUZZ_CHECK(whole_ok == split_ok);
        fuzz::check_same_events(split.events(), whole.events(), "fed in pieces");
        fuzz::check_same_events(split.span_lines(), whole.span_lines(), "spans fed in pieces");
        if (whole_ok) {
            whole.check_rebuilds(document, true);
            split.check_rebuilds(document, true);
        }
        if (!small_pieces) continue;
        std::vector<size_t> every;
        for (size_t cut = 1 + cut_count % 3; cut < document.size(); cut += 1 + cut_count % 3) {
            every.push_back(cut);
        }
        fuzz::EventRecorder small(encoding, keep_white);
        FUZZ_CHECK(small.feed(document, every, false) == whole_ok);
        fuzz::check_same_events(small.events(), whole.events(), "fed in small pieces");
        fuzz::check_same_events(small.span_lines(), whole.span_lines(),
                                "spans fed in small pieces");
    }
    return 0;
}
