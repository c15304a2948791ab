// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/output_buffer.h>

#include <cerrno>

namespace {

// Gathers output in one block of memory and passes it to a sink on flush(), on destruction, or
// when append_slow() needs room. The first nonzero code from a sink stays in m_error, and from
// then on output is discarded.
const std::size_t kMinimumCapacity = 64;

}  // namespace

int FileSink::write(const char* data, std::size_t length) {
    errno = 0;
    if (std::fwrite(data, 1, length, m_stream) != length || std::fflush(m_stream) != 0) {
        // errno may still be 0 after a failed write, and returning that would report success.
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

int StringSink::write(const char* data, std::size_t length) {
    m_target.append(data, length);
    return 0;
}

OutputBuffer::OutputBuffer(OutputSink& sink, std::size_t capacity)
    : m_sink(sink), m_storage(capacity < kMinimumCapacity ? kMinimumCapacity : capacity) {
    m_next = m_storage.data();
    m_end = m_storage.data() + m_storage.size();
}

OutputBuffer::~OutputBuffer() { flush(); }

void OutputBuffer::flush() {
    std::size_t length = static_cast<std::size_t>(m_next - m_storage.data());
    // Emptied even after an error, because append_slow() relies on having the whole block free.
    m_next = m_storage.data();
    if (length == 0 || m_error != 0) return;
    m_error = m_sink.write(m_storage.data(), length);
}

void OutputBuffer::append_slow(const char* data, std::size_t length) {
    flush();
    if (length < m_storage.size()) {
        std::memcpy(m_next, data, length);
        m_next += length;
    } else if (m_error == 0) {
        // A block at least as large as the buffer goes out directly.
        m_error = m_sink.write(data, length);
    }
}

void OutputBuffer::append_number(long long value) {
    char digits[24];
    char* start = digits + sizeof digits;
    // Negated as unsigned, since the lowest long long has no positive counterpart. Its 19 digits
    // and sign fit in `digits`.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--start = '-';
    append(start, static_cast<std::size_t>(digits + sizeof digits - start));
}
