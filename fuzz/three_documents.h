// SPDX-License-Identifier: MIT
// The three documents of a merge from one fuzz input: base, ours and theirs
// one after another, parted by NUL bytes; a part left out is base again.
#ifndef DVEXPXML_FUZZ_THREE_DOCUMENTS_H
#define DVEXPXML_FUZZ_THREE_DOCUMENTS_H

#include <string>

namespace fuzz {

struct ThreeDocuments {
    std::string base, ours, theirs;
};

inline ThreeDocuments three_documents(const std::string& bytes) {
    std::string parts[3];
    std::size_t count = 0;
    for (std::size_t from = 0; count < 3;) {
        std::size_t at = count < 2 ? bytes.find('\0', from) : std::string::npos;
        parts[count++] = bytes.substr(from, at == std::string::npos ? at : at - from);
        if (at == std::string::npos) break;
        from = at + 1;
    }
    for (; count < 3; ++count) parts[count] = parts[0];
    return ThreeDocuments{parts[0], parts[1], parts[2]};
}

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_THREE_DOCUMENTS_H
