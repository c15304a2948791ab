// SPDX-License-Identifier: MIT
#include "file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// Bytes read before a failure stay in `bytes`.
int read_fd_bytes(int fd, std::string& bytes) {
    char piece[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, piece, sizeof piece);
        // A signal that interrupts the read is no failure, so the read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
}

int read_file_bytes(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error is held in a variable because close may change errno.
    int error = read_fd_bytes(fd, bytes);
    ::close(fd);
    return error;
}
