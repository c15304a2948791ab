// SPDX-License-Identifier: MIT
// A test document read as xmlevmerge reads its inputs, and the part of it
// most unit cases merge.
#ifndef DVEXPXML_TESTS_MERGE_PARSED_INPUT_H
#define DVEXPXML_TESTS_MERGE_PARSED_INPUT_H

#include <gtest/gtest.h>

#include <string>

#include "merge_input.h"

// `bytes` read into a MergeInput; a document that does not read fails the test.
inline MergeInput parsed_input(const std::string& bytes) {
    MergeInput input;
    InputStatus status = parse_merge_input(bytes, input);
    EXPECT_EQ(status.kind, InputStatus::Kind::ok) << status.message << "\n" << bytes;
    return input;
}

// The events of the root's content: all but the root's start and end.
inline ItemRange inside_root(const MergeInput& input) { return {1, input.size() - 1}; }

#endif  // DVEXPXML_TESTS_MERGE_PARSED_INPUT_H
