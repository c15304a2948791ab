// SPDX-License-Identifier: MIT
// A fresh directory under $TMPDIR (or /tmp) for one test, removed with everything in it,
// and the few file operations tests do inside it. Each directory gets a unique name, so
// tests can run side by side.
#ifndef DVEXPXML_TEST_SCRATCH_DIR_H
#define DVEXPXML_TEST_SCRATCH_DIR_H

#include <sys/types.h>

#include <string>

namespace dvexpxml_test {

class ScratchDir {
public:
    // `label` becomes part of the directory's name (it may hold blanks).
    explicit ScratchDir(const std::string& label = "dvexpxml-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The directory's absolute path, symbolic links resolved.
    const std::string& path() const { return m_path; }
    // The absolute path of `relative` inside the directory.
    std::string at(const std::string& relative) const { return m_path + "/" + relative; }

    // Creates the directory `relative` and any missing parents.
    void make_dirs(const std::string& relative) const;
    // Creates or replaces the file `relative` with `bytes` and permissions `mode`.
    void write_file(const std::string& relative, const std::string& bytes,
                    mode_t mode = 0644) const;
    // Creates `relative` as a symbolic link to `target` (which need not exist).
    void make_symlink(const std::string& target, const std::string& relative) const;

private:
    std::string m_path;
};

// The whole content of the file at `path`; false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& content);

// The whole content of the file at `path`; empty when it cannot be read.
std::string file_bytes(const std::string& path);

}  // namespace dvexpxml_test

#endif  // DVEXPXML_TEST_SCRATCH_DIR_H
