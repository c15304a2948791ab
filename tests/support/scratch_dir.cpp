// SPDX-License-Identifier: MIT
#include "dvexpxml_test/scratch_dir.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dvexpxml_test {
namespace {

// Gives tests a temporary directory that exists as long as its ScratchDir object. The constructor
// creates it and stores its resolved path, the member functions fill it with directories, files
// and links, and the destructor walks the tree and removes it. A failed system call in the
// constructor or those functions becomes a runtime_error carrying the errno text, while removal
// ignores errors. Two free functions read files back.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string temporary_base() {
    const char* base = std::getenv("TMPDIR");
    return base && base[0] == '/' ? base : "/tmp";
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;  // go on with the rest whatever happened here
}

}  // namespace

ScratchDir::ScratchDir(const std::string& label) {
    std::string pattern = temporary_base() + "/" + label + "-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
    char resolved[PATH_MAX];
    // Symbolic links in the base path are resolved here, so m_path is the canonical form.
    if (!realpath(pattern.c_str(), resolved)) fail("realpath " + pattern);
    m_path = resolved;
}

// FTW_DEPTH visits a directory after its contents, so it is empty when removed; FTW_PHYS removes
// links without following them.
ScratchDir::~ScratchDir() { nftw(m_path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

void ScratchDir::make_dirs(const std::string& relative) const {
    for (std::size_t end = 0; end != std::string::npos;) {
        // For "a/b/c" this makes "a", "a/b" and "a/b/c" in turn; existing directories are
        // accepted.
        end = relative.find('/', end + 1);
        const std::string dir = at(relative.substr(0, end));
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir " + dir);
    }
}

void ScratchDir::write_file(const std::string& relative, const std::string& bytes,
                            mode_t mode) const {
    const std::string file = at(relative);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) fail("write " + file);
    }
    if (chmod(file.c_str(), mode) != 0) fail("chmod " + file);
}

void ScratchDir::make_symlink(const std::string& target, const std::string& relative) const {
    const std::string link = at(relative);
    if (symlink(target.c_str(), link.c_str()) != 0) fail("symlink " + link);
}

bool read_whole_file(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    content = bytes.str();
    return true;
}

// An unreadable path gives an empty string, the same as an empty file.
std::string file_bytes(const std::string& path) {
    std::string content;
    read_whole_file(path, content);
    return content;
}

}  // namespace dvexpxml_test
