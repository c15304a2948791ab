// The golden documents (tests/golden/*.xml) with their bytes, for tests that
// run the parser over every one of them.
#ifndef DVEXPXML_TESTS_EVENTS_GOLDEN_DOCS_H
#define DVEXPXML_TESTS_EVENTS_GOLDEN_DOCS_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct GoldenDoc {
    std::string name;   // file name without ".xml"
    std::string bytes;  // the document as stored
};

// Every golden document, read from DVEXPXML_GOLDEN_DIR.
inline std::vector<GoldenDoc> golden_docs() {
    std::vector<GoldenDoc> docs;
    for (const auto& entry : std::filesystem::directory_iterator(DVEXPXML_GOLDEN_DIR)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        docs.push_back(
            {entry.path().stem().string(), std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return docs;
}

#endif  // DVEXPXML_TESTS_EVENTS_GOLDEN_DOCS_H
