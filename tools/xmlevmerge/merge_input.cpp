// SPDX-License-Identifier: MIT
#include "merge_input.h"

#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/file_bytes.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "derived_input.h"
#include "input_reader.h"

namespace {

// Bytes handed to the parser at a time.
const std::size_t kPieceSize = std::size_t{1} << 20;

// Files shorter than this are read into memory; longer ones are mapped.
const std::size_t kShortestMapped = std::size_t{8} << 20;

// Upper case of an ASCII name.
std::string upper(const char* text) {
    std::string name(text);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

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
    std::size_t tags = 0;
    InputPass pass(input);
    for (std::size_t at = 0; at < input.bytes.size(); at += kPieceSize) {
        std::string_view piece = input.bytes.substr(at, kPieceSize);
        tags += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '<'));
        pass.passed(at);
    }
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

// Reads the events of `input`, whose bytes are kept, decoded as `encoding`,
// telling `progress` (when given) of them as they are noted.
InputStatus parse_kept(MergeInput& input, const char* encoding,
                       EventsInProgress* progress = nullptr) {
    InputStatus status;
    if (input.bytes.size() > kLongestInput) {
        status.kind = InputStatus::Kind::unreadable;
        status.message = "too large to merge (4 GiB at most)";
        return status;
    }
    reserve_events(input);
    InputReader reader(input, encoding);
    reader.tell(progress);
    // The bytes behind are let go of here unless another step reads the
    // events meanwhile, behind this one: that one lets go of them.
    InputPass pass(input);
    std::size_t at = 0;
    do {
        std::size_t length = std::min(kPieceSize, input.bytes.size() - at);
        bool last = at + length == input.bytes.size();
        if (reader.parse(input.bytes.data() + at, static_cast<int>(length), last ? 1 : 0) == 0) {
            status.kind = InputStatus::Kind::malformed;
            status.message = error_text(reader);
            return status;
        }
        if (progress == nullptr) {
            pass.passed(at);
        } else {
            progress->tell(input.kinds.size());
        }
        at += length;
    } while (at < input.bytes.size());
    if (progress != nullptr && EventsInProgress::full(input)) progress->make_room(input);
    reader.finish();
    return status;
}

// Ends `progress`, when given, however the reading ended.
struct ProgressEnd {
    EventsInProgress* progress;
    const MergeInput& input;
    bool complete = false;
    ~ProgressEnd() {
        if (progress != nullptr) progress->end(input.kinds.size(), complete);
    }
};

// Maps the regular file open as `fd`, of `size` bytes, into `input`; false
// when it cannot be mapped (it is then read).
bool map_file(int fd, std::size_t size, MergeInput& input) {
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
#ifdef MADV_NOHUGEPAGE
    // Mapped in small pages: a page read here and there (the changes, all
    // through the document) then maps that page, not the 2 MiB around it.
    ::madvise(mapped, size, MADV_NOHUGEPAGE);
#endif
    input.kept.reset(new InputBytes(static_cast<const char*>(mapped), size));
    input.bytes = input.kept->view();
    return true;
}

// Keeps the bytes of the file open as `fd` in `input`: mapped when it is a
// long regular file, read otherwise; returns 0 or an errno value.
int keep_file(int fd, MergeInput& input) {
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::size_t>(status.st_size) >= kShortestMapped &&
        map_file(fd, static_cast<std::size_t>(status.st_size), input))
        return 0;
    std::string bytes;
    int error = read_all(fd, bytes);
    if (error != 0) return error;
    input.kept.reset(new InputBytes(std::move(bytes)));
    input.bytes = input.kept->view();
    return 0;
}

}  // namespace

void InputReader::handle_xmldecl(void*, const char** tokens) {
    note(EventKind::xmldecl);
    for (const char** t = tokens; t[0] != nullptr && t[1] != nullptr; t += 2) {
        if (std::strcmp(t[0], "encoding") == 0) m_input.encoding = upper(t[1]);
    }
}

InputBytes::~InputBytes() {
    if (m_mapped) ::munmap(const_cast<char*>(m_mapped), m_size);
}

void InputBytes::let_go(std::size_t begin, std::size_t end) const {
    if (!m_mapped) return;  // a string's pages hold the only copy
    std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    begin = (begin + page - 1) / page * page;
    end = std::min(end, m_size) / page * page;
    // The mapping is private and never written: its pages let go of are the
    // file's again when next read.
    if (begin < end) ::madvise(const_cast<char*>(m_mapped) + begin, end - begin, MADV_DONTNEED);
}

void let_go_of(const MergeInput& input) {
    if (input.kept) input.kept->let_go(0, input.bytes.size());
}

void InputPass::let_go_to(std::size_t offset) {
    if (m_input.kept) m_input.kept->let_go(m_let_go, offset);
    m_let_go = offset;
}

InputStatus parse_merge_input(std::string bytes, MergeInput& input, const char* encoding) {
    input = MergeInput();
    input.kept.reset(new InputBytes(std::move(bytes)));
    input.bytes = input.kept->view();
    return parse_kept(input, encoding);
}

int read_file(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = read_all(fd, bytes);
    ::close(fd);
    return error;
}

InputStatus read_merge_input(const std::string& path, MergeInput& input, const MergeInput* like,
                             EventsInProgress* progress) {
    input = MergeInput();
    ProgressEnd ending{progress, input};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    int error = keep_file(fd, input);
    ::close(fd);
    if (error != 0) return unreadable(error);
    if (like != nullptr && derive_from_base(input, *like)) return InputStatus();
    InputStatus status = parse_kept(input, nullptr, progress);
    ending.complete = status.kind == InputStatus::Kind::ok;
    return status;
}

bool is_well_formed(std::string_view bytes, const char* encoding) {
    XMLParser checker(encoding, 1, 1);  // no handlers: the engine only checks
    return parse_in_pieces(checker, bytes, kPieceSize);
}
