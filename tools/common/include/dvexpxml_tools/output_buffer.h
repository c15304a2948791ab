// SPDX-License-Identifier: MIT
// OutputBuffer: a large byte buffer in front of an OutputSink.
//
// Event lines are assembled here with memcpy and handed to the sink in big
// blocks, so that a document's output costs one write per megabyte rather
// than one per event. The buffer outlives the parsers that write into it: one
// buffer serves every document of a run.
#ifndef DVEXPXML_TOOLS_OUTPUT_BUFFER_H
#define DVEXPXML_TOOLS_OUTPUT_BUFFER_H

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Where the buffered bytes finally go.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Writes all `length` bytes; returns 0 on success, else an errno value.
    virtual int write(const char* data, std::size_t length) = 0;
};

// A stdio stream (stdout, a file opened by the caller); not owned.
class FileSink : public OutputSink {
public:
    // Writes to `stream`, which must stay open while the sink is used.
    explicit FileSink(std::FILE* stream) : m_stream(stream) {}
    // fwrite of the whole block, then fflush, so the stream never holds a tail.
    int write(const char* data, std::size_t length) override;

private:
    std::FILE* m_stream;
};

// Appends everything to a string owned by the caller (tests, fuzzers).
class StringSink : public OutputSink {
public:
    // Appends to `target`, which must outlive the sink.
    explicit StringSink(std::string& target) : m_target(target) {}
    // Appends the block; never fails.
    int write(const char* data, std::size_t length) override;

private:
    std::string& m_target;
};

class OutputBuffer {
public:
    // Capacity used when none is given: 1 MiB.
    static const std::size_t kDefaultCapacity = std::size_t{1} << 20;

    // Buffers up to `capacity` bytes (at least 64) in front of `sink`.
    explicit OutputBuffer(OutputSink& sink, std::size_t capacity = kDefaultCapacity);
    // Flushes what is still buffered.
    ~OutputBuffer();

    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Appends `length` bytes.
    void append(const char* data, std::size_t length) {
        if (length <= static_cast<std::size_t>(m_end - m_next)) {
            std::memcpy(m_next, data, length);
            m_next += length;
        } else {
            append_slow(data, length);
        }
    }
    // Appends a NUL-terminated string.
    void append(const char* text) { append(text, std::strlen(text)); }
    // Appends one byte.
    void put(char c) {
        if (m_next == m_end) flush();
        *m_next++ = c;
    }
    // Appends a decimal number.
    void append_number(long long value);

    // Hands everything buffered to the sink.
    void flush();
    // The errno value of the first failed sink write, 0 while all went well.
    // After a failure further output is discarded.
    int error() const { return m_error; }

private:
    void append_slow(const char* data, std::size_t length);

    OutputSink& m_sink;
    std::vector<char> m_storage;
    char* m_next;
    char* m_end;
    int m_error = 0;
};

#endif  // DVEXPXML_TOOLS_OUTPUT_BUFFER_H
