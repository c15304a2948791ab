// SPDX-License-Identifier: MIT
// Harness: the read-back of a clean merge result in parts, stretches written
// as ours wrote them compared with ours instead of parsed, must tell exactly
// what reading the result whole tells, also for a result damaged anywhere.
//
// Input: one control byte (the shortest stretch skipped is 1 + its value
// bytes, so that short documents have stretches to skip), two bytes placing
// the damage (a fraction of the result's length), one byte giving the
// damage's length and its bytes (put in there), then base, a NUL byte, ours,
// a NUL byte and theirs (a part left out is base again): the merge corpus's
// inputs with three bytes in front.
#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_reader.h"
#include "fuzz_check.h"
#include "merge_documents.h"
#include "merge_input.h"
#include "result_check.h"
#include "three_documents.h"

namespace {

// Whether the read-back in parts tells of `result` what the whole does.
void check_read_back(const std::string& result, const MergeOutcome& outcome,
                     const MergeInputs& inputs, std::size_t shortest) {
    bool whole = is_well_formed(result);
    FUZZ_CHECK(result_well_formed(result, outcome.pieces, inputs, 0, shortest) == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader input(data, size);
    std::size_t shortest = 1 + input.byte();
    unsigned place = input.number(0xFFFF);
    std::string damage = input.bytes(input.byte() % 32);
    fuzz::ThreeDocuments documents = fuzz::three_documents(input.rest());
    MergeInput ours, base, theirs;
    if (parse_merge_input(documents.ours, ours).kind != InputStatus::Kind::ok ||
        parse_merge_input(documents.base, base).kind != InputStatus::Kind::ok ||
        parse_merge_input(documents.theirs, theirs).kind != InputStatus::Kind::ok)
        return 0;
    if (ours.encoding != base.encoding || ours.encoding != theirs.encoding) return 0;
    MergeInputs inputs{ours, base, theirs};
    MergeOutcome outcome = merge_documents(inputs, MergeOptions());
    if (outcome.conflicts != 0) return 0;
    check_read_back(outcome.result, outcome, inputs, shortest);
    std::string damaged = outcome.result;
    damaged.insert(static_cast<std::size_t>(place) * damaged.size() / 0x10000, damage);
    check_read_back(damaged, outcome, inputs, shortest);
    return 0;
}
