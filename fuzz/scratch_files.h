// SPDX-License-Identifier: MIT
// Files the harnesses hand to a tool's own run by name: a directory of this
// process's own, made on first use and removed with the files written in it
// when the process ends.
#ifndef DVEXPXML_FUZZ_SCRATCH_FILES_H
#define DVEXPXML_FUZZ_SCRATCH_FILES_H

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"

namespace fuzz {

inline std::string& scratch_path() {
    static std::string path;
    return path;
}

// Removes the scratch directory and every file in it.
inline void remove_scratch() {
    const std::string& dir = scratch_path();
    if (DIR* entries = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(entries)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") std::remove((dir + "/" + name).c_str());
        }
        closedir(entries);
    }
    rmdir(dir.c_str());
}

// The scratch directory, made under /tmp with `prefix` on the first call.
inline const std::string& scratch(const char* prefix) {
    std::string& dir = scratch_path();
    if (dir.empty()) {
        std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
        FUZZ_CHECK(mkdtemp(&name[0]) != nullptr);
        dir = name;
        std::atexit(remove_scratch);
    }
    return dir;
}

// Writes `bytes` as the whole of the file at `path`.
inline void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    FUZZ_CHECK(std::fclose(file) == 0);
}

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_SCRATCH_FILES_H
