// SPDX-License-Identifier: MIT
#include "whole_document.h"

#include <dvexpxml/xml_parser.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// Loads a descriptor into memory, then hands those bytes to a parser piece by piece. Interrupted
// reads are retried, and bytes appended before a failed read stay in the string.
int read_whole(int fd, std::string& bytes) {
    char piece[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
}

bool parse_in_pieces(XMLParser& parser, const std::string& bytes, std::size_t piece_size) {
    std::size_t at = 0;
    // Empty input still gets one call, of length 0 and marked final.
    do {
        std::size_t length = std::min(piece_size, bytes.size() - at);
        bool last = at + length == bytes.size();
        if (parser.parse(bytes.data() + at, static_cast<int>(length), last ? 1 : 0) == 0)
            return false;
        at += length;
    } while (at < bytes.size());
    return true;
}
