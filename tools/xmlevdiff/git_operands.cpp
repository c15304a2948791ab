// SPDX-License-Identifier: MIT
#include "git_operands.h"

namespace {

// At least four lowercase hex digits, with no upper limit, so abbreviated, SHA-1 and SHA-256 names
// all pass.
bool is_object_name(const std::string& text) {
    if (text == ".") return true;
    if (text.size() < 4) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Six octal digits, such as "100644", or "." for an absent side.
bool is_file_mode(const std::string& text) {
    if (text == ".") return true;
    if (text.size() != 6) return false;
    for (char c : text) {
        if (c < '0' || c > '7') return false;
    }
    return true;
}

bool is_git_form(const std::vector<std::string>& operands) {
    std::size_t n = operands.size();
    // The count is tested first, so that the indexes up to 6 exist.
    return (n == 7 || n == 8 || n == 9) && is_object_name(operands[2]) &&
           is_file_mode(operands[3]) && is_object_name(operands[5]) && is_file_mode(operands[6]);
}

}  // namespace

bool read_git_operands(const std::vector<std::string>& operands, GitFilePair& pair) {
    if (!is_git_form(operands)) return false;
    pair.old_side = GitSide{operands[0], operands[1], operands[2], operands[3]};
    // With seven operands both sides share the path in operands[0].
    const std::string& new_path = operands.size() >= 8 ? operands[7] : operands[0];
    pair.new_side = GitSide{new_path, operands[4], operands[5], operands[6]};
    pair.header = operands.size() == 9 ? operands[8] : std::string();
    // A header that is not empty always ends in LF; an empty one stays empty, which means that git
    // gave none.
    if (!pair.header.empty() && pair.header.back() != '\n') pair.header += '\n';
    return true;
}
