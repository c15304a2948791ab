// SPDX-License-Identifier: MIT
// Harness: a side read against base must note exactly what a reading of the
// side whole notes, and a side that is not well-formed must never be read
// against base (it is then read whole, which tells where it is malformed).
//
// Input: one control byte (the shortest stretch taken over is 1 + its value
// bytes, so that short documents have stretches to take over), then base, a
// NUL byte and a side, a NUL byte and a second side (a part left out is base
// again): the merge corpus's inputs read as they are.
#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_reader.h"
#include "derived_input.h"
#include "fuzz_check.h"
#include "merge_input.h"
#include "three_documents.h"

namespace {

// A document's bytes kept, no event read yet.
MergeInput unread(const std::string& bytes) {
    MergeInput input;
    input.kept.reset(new InputBytes(bytes));
    input.bytes = input.kept->view();
    return input;
}

void check_side(const MergeInput& base, const std::string& side_text, std::size_t shortest) {
    MergeInput whole;
    bool well_formed = parse_merge_input(side_text, whole).kind == InputStatus::Kind::ok;
    MergeInput side = unread(side_text);
    bool derived = derive_from_base(side, base, shortest);
    if (!derived) {
        FUZZ_CHECK(side.size() == 0);
        return;
    }
    FUZZ_CHECK(well_formed);
    FUZZ_CHECK(side.kinds == whole.kinds);
    FUZZ_CHECK(side.begins == whole.begins);
    FUZZ_CHECK(side.depths == whole.depths);
    FUZZ_CHECK(side.encoding == whole.encoding);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader input(data, size);
    std::size_t shortest = 1 + input.byte();
    fuzz::ThreeDocuments documents = fuzz::three_documents(input.rest());
    MergeInput base;
    if (parse_merge_input(documents.base, base).kind != InputStatus::Kind::ok) return 0;
    check_side(base, documents.ours, shortest);
    check_side(base, documents.theirs, shortest);
    return 0;
}
