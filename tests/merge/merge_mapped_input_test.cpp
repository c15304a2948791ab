// SPDX-License-Identifier: MIT
// Long inputs are mapped from their files and their pages let go of behind
// each pass: the merge must read them as it reads the same bytes in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "merge_documents.h"
#include "merge_input.h"

namespace {

// A document of `items` items; every `changed_every`-th holds `edit`.
std::string document(int items, int changed_every, const char* edit) {
    std::string text = "<?xml version=\"1.0\"?>\n<list>\n";
    for (int i = 0; i < items; ++i) {
        text += "  <item n=\"" + std::to_string(i) + "\">";
        text += changed_every > 0 && (i + 1) % changed_every == 0 ? edit : "text of the item";
        text += "</item>\n";
    }
    return text + "</list>\n";
}

std::string written(const std::string& name, const std::string& bytes) {
    std::string path = "/tmp/xmlevmerge-mapped-" + std::to_string(::getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(MergeMappedInput, MappedInputsMergeAsTheirBytesInMemory) {
    const int kItems = 240000;  // 9 MiB: mapped, as 8 MiB are at least
    std::string base = document(kItems, 0, ""), ours = document(kItems, 997, "ours' text"),
                theirs = document(kItems, 1009, "theirs' text");
    std::string paths[3] = {written("ours", ours), written("base", base),
                            written("theirs", theirs)};
    MergeInput mapped[3], held[3];
    const std::string* bytes[3] = {&ours, &base, &theirs};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(read_merge_input(paths[i], mapped[i]).kind, InputStatus::Kind::ok);
        ASSERT_EQ(parse_merge_input(*bytes[i], held[i]).kind, InputStatus::Kind::ok);
        std::remove(paths[i].c_str());  // the mapping holds the file's bytes on
    }
    MergeOutcome from_files =
        merge_documents(MergeInputs{mapped[0], mapped[1], mapped[2]}, MergeOptions());
    MergeOutcome from_memory =
        merge_documents(MergeInputs{held[0], held[1], held[2]}, MergeOptions());
    EXPECT_EQ(from_files.conflicts, 0u);
    EXPECT_EQ(from_files.conflicts, from_memory.conflicts);
    EXPECT_TRUE(from_files.result == from_memory.result);
    EXPECT_NE(from_files.result.find("theirs' text"), std::string::npos);
    EXPECT_NE(from_files.result.find("ours' text"), std::string::npos);
}

}  // namespace
