// SPDX-License-Identifier: MIT
#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/document_feed.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

DocumentFeeder::DocumentFeeder(std::size_t chunk_size, const char* program)
    : m_chunk_size(chunk_size), m_capacity(chunk_size + 1) {
    m_buffer.reset(new (std::nothrow) char[m_capacity]);
    if (!m_buffer) {
        std::fprintf(stderr, "%s: out of memory for pieces of %zu bytes\n", program, chunk_size);
        std::exit(1);
    }
}

namespace {

// Room of the pipe asked for when the input is one.
const int kPipeBytes = 1 << 20;

// A pipe holds 64 KiB by default: a piece of that size and its look-ahead
// byte take two reads, and the writer stalls whenever the parser is busy.
// A larger pipe lets the writer run ahead. Where the system refuses, the
// input is read as it is.
void widen_if_pipe(int fd) {
#ifdef F_SETPIPE_SZ
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
        (void)::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
#else
    (void)fd;
#endif
}

}  // namespace

FeedResult DocumentFeeder::feed(int fd, XMLParser& parser, const std::atomic<bool>* stop) {
    FeedResult result;
    m_filled = 0;
    widen_if_pipe(fd);
    for (;;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return result;
        bool at_end = false;
        result.error_number = fill(fd, at_end);
        if (result.error_number != 0) {
            result.status = FeedResult::Status::read_error;
            return result;
        }
        // At the end the buffer holds at most one piece: the final one.
        int length = static_cast<int>(at_end ? m_filled : m_chunk_size);
        if (parser.parse(m_buffer.get(), length, at_end ? 1 : 0) == 0) {
            result.status = FeedResult::Status::malformed;
            return result;
        }
        if (at_end) return result;
        // The look-ahead byte opens the next piece.
        m_buffer[0] = m_buffer[m_chunk_size];
        m_filled = 1;
    }
}

int DocumentFeeder::fill(int fd, bool& at_end) {
    while (m_filled < m_capacity) {
        ssize_t got = ::read(fd, m_buffer.get() + m_filled, m_capacity - m_filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) {
            at_end = true;
            return 0;
        }
        m_filled += static_cast<std::size_t>(got);
    }
    return 0;
}
