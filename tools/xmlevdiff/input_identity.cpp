// SPDX-License-Identifier: MIT
#include "input_identity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Asking the descriptor itself lets "-" match a path when standard input is redirected from that
// same file.
bool status_of(const std::string& path, struct stat& info) {
    if (path == "-") return ::fstat(STDIN_FILENO, &info) == 0;
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

InputIdentity input_identity(const std::string& old_path, const std::string& new_path) {
    struct stat a, b;
    if (!status_of(old_path, a) || !status_of(new_path, b)) return InputIdentity::distinct;
    // An inode number is unique only within its device, so both must agree; stat follows symbolic
    // links, so a link matches its target.
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return InputIdentity::distinct;
    if (S_ISDIR(a.st_mode)) return InputIdentity::distinct;  // reading it fails, as it should
    if (S_ISREG(a.st_mode) || S_ISBLK(a.st_mode)) return InputIdentity::same_file;
    return InputIdentity::same_stream;
}
