// SPDX-License-Identifier: MIT
#include "merge_input.h"

#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/file_bytes.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Bytes handed to the parser at a time.
const std::size_t kPieceSize = std::size_t{1} << 20;

// Upper case of an ASCII name.
std::string upper(const char* text) {
    std::string name(text);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// An owner that notes each event's kind, depth and where it begins.
class InputReader : public XMLParser {
public:
    InputReader(MergeInput& input, const char* encoding)
        : XMLParser(encoding, 1, 0), m_input(input) {
        // Byte spans only: the merge copies bytes and never asks a line.
        track_spans();
    }

    void handle_start_element(void*, const char*, const char**) override {
        note(EventKind::start);
        ++m_depth;
    }
    void handle_end_element(void*, const char*) override {
        --m_depth;
        note(EventKind::end);
    }
    void handle_character_data(void*, const char*) override { note(EventKind::character_data); }
    void handle_cdata_section(void*, const char*) override { note(EventKind::cdata); }
    void handle_doctype(void*, const char*) override { note(EventKind::doctype); }
    void handle_comment(void*, const char*) override { note(EventKind::comment); }
    void handle_xmldecl(void*, const char** tokens) override {
        note(EventKind::xmldecl);
        for (const char** t = tokens; t[0] != nullptr && t[1] != nullptr; t += 2) {
            if (std::strcmp(t[0], "encoding") == 0) m_input.encoding = upper(t[1]);
        }
    }
    void handle_processing_instruction(void*, const char*, const char*) override {
        note(EventKind::pi);
    }

    // Closes the segments: the first from the document's first byte (a
    // byte-order mark is in no event's span), the last to its end (nor is
    // whitespace after the root element).
    void finish() {
        if (!m_input.begins.empty()) m_input.begins[0] = 0;
        m_input.begins.push_back(static_cast<ByteOffset>(m_input.bytes.size()));
    }

private:
    void note(EventKind kind) {
        m_input.kinds.push_back(kind);
        m_input.depths.push_back(m_depth);
        // Within the document, whose length parse_merge_input bounds.
        ByteOffset begin = static_cast<ByteOffset>(event_begin());
        if (!m_input.begins.empty()) begin = std::max(begin, m_input.begins.back());
        m_input.begins.push_back(begin);
    }

    MergeInput& m_input;
    std::uint32_t m_depth = 0;
};

InputStatus unreadable(int error_number) {
    InputStatus status;
    status.kind = InputStatus::Kind::unreadable;
    status.message = std::strerror(error_number);
    return status;
}

// Reads from `fd` into `bytes` from `at` up to its size; returns 0 or an
// errno value and sets `at` to where the bytes read end.
int read_into(int fd, std::string& bytes, std::size_t& at) {
    while (at < bytes.size()) {
        ssize_t got = ::read(fd, &bytes[at], bytes.size() - at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        at += static_cast<std::size_t>(got);
    }
    return 0;
}

// Reads all of `fd` into `bytes`; returns 0 or an errno value. A regular
// file is read straight into a string of its size: the document is held
// once, not grown by doubling through copies.
int read_all(int fd, std::string& bytes) {
    struct stat status;
    std::size_t expected = 0;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        expected = static_cast<std::size_t>(status.st_size);
    std::size_t at = bytes.size();
    // One byte more than expected, so that a file that grew is still read to its end.
    bytes.resize(at + expected + 1);
    for (;;) {
        int error = read_into(fd, bytes, at);
        if (error != 0 || at < bytes.size()) {
            bytes.resize(at);
            return error;
        }
        bytes.resize(bytes.size() + std::max<std::size_t>(bytes.size(), 1 << 16));
    }
}

// Makes room for the events at once, so that the per-event vectors are
// not grown by doubling through copies. A tag is at most three events (its
// start, for an empty element its end, and the text after it); room never
// used is never touched and costs no memory.
void reserve_events(MergeInput& input) {
    std::size_t tags =
        static_cast<std::size_t>(std::count(input.bytes.begin(), input.bytes.end(), '<'));
    std::size_t events = 3 * tags + 2;
    input.kinds.reserve(events);
    input.begins.reserve(events + 1);
    input.depths.reserve(events);
}

std::string error_text(XMLParser& parser) {
    const char* message = parser.error_string(parser.get_error_code());
    return std::to_string(parser.get_current_line_number()) + ":" +
           std::to_string(parser.get_current_column_number()) + ": " +
           (message != nullptr ? message : "parse error");
}

}  // namespace

InputStatus parse_merge_input(std::string bytes, MergeInput& input, const char* encoding) {
    input = MergeInput();
    if (bytes.size() > kLongestInput) {
        InputStatus status;
        status.kind = InputStatus::Kind::unreadable;
        status.message = "too large to merge (4 GiB at most)";
        return status;
    }
    input.bytes = std::move(bytes);
    reserve_events(input);
    InputReader reader(input, encoding);
    InputStatus status;
    if (!parse_in_pieces(reader, input.bytes, kPieceSize)) {
        status.kind = InputStatus::Kind::malformed;
        status.message = error_text(reader);
        return status;
    }
    reader.finish();
    return status;
}

int read_file(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = read_all(fd, bytes);
    ::close(fd);
    return error;
}

InputStatus read_merge_input(const std::string& path, MergeInput& input) {
    std::string bytes;
    int error = read_file(path, bytes);
    if (error != 0) return unreadable(error);
    return parse_merge_input(std::move(bytes), input);
}

bool is_well_formed(std::string_view bytes, const char* encoding) {
    XMLParser checker(encoding, 1, 1);  // no handlers: the engine only checks
    return parse_in_pieces(checker, bytes, kPieceSize);
}
