// SPDX-License-Identifier: MIT
// The golden documents (tests/golden/*.xml) with their bytes, for tests that
// run the parser over every one of them.
#ifndef DVEXPXML_TESTS_EVENTS_GOLDEN_DOCS_H
#define DVEXPXML_TESTS_EVENTS_GOLDEN_DOCS_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_paths.h"

struct GoldenDoc {
    std::string name;   // file name without ".xml"
    std::string bytes;  // the document as stored
};

// Every golden document in test_paths::golden_dir, sorted by name so that
// failures are reported in the same order on every machine.
inline std::vector<GoldenDoc> golden_docs() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(test_paths::golden_dir))
        if (entry.path().extension() == ".xml") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<GoldenDoc> docs;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        docs.push_back({path.stem().string(), std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return docs;
}

#endif  // DVEXPXML_TESTS_EVENTS_GOLDEN_DOCS_H
