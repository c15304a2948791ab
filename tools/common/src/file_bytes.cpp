// SPDX-License-Identifier: MIT
#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/file_bytes.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// Collects all bytes of a descriptor or file, and feeds bytes to an XML parser piece by piece. The
// readers return 0 or an errno value and append, so earlier content stays, as does what arrived
// before an error.
int read_fd_bytes(int fd, std::string& bytes) {
    char piece[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
}

int read_file_bytes(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = read_fd_bytes(fd, bytes);
    ::close(fd);
    return error;
}

bool parse_in_pieces(XMLParser& parser, std::string_view bytes, std::size_t piece_size) {
    std::size_t at = 0;
    // The body runs once even for empty input, so the parser still gets its final call. Ten bytes
    // in pieces of 4 go as 4, 4 and 2.
    do {
        std::size_t length = std::min(piece_size, bytes.size() - at);
        bool last = at + length == bytes.size();
        if (parser.parse(bytes.data() + at, static_cast<int>(length), last ? 1 : 0) == 0)
            return false;
        at += length;
    } while (at < bytes.size());
    return true;
}
