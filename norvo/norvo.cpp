// SPDX-License-Identifier: MIT
// The libnorvo stand-in: installation directory, message output and formatting.
#include "norvo.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kInstallDirVariable[] = "NORVO_INSTALL_DIR";
constexpr char kBinSuffix[] = "/bin";
constexpr std::size_t kBinSuffixLength = sizeof kBinSuffix - 1;

// Copies `length` bytes of `text` and a NUL into buffer when they fit; a path cut short would
// name another directory, so one that does not fit leaves the buffer empty.
int copy_if_fits(char* buffer, std::size_t size, const char* text, std::size_t length) {
    if (length >= size) {
        buffer[0] = '\0';
        return -1;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// The parent of the bin/ directory that holds the running program ("/" for /bin), or -1 when
// the program's path is unknown or its directory is not called bin.
int install_dir_of_running_program(char* buffer, std::size_t size) {
    char program[8192];  // beyond PATH_MAX; readlink filling it all means the path was cut
    const ssize_t read_length = readlink("/proc/self/exe", program, sizeof program);
    if (read_length <= 0 || static_cast<std::size_t>(read_length) == sizeof program) return -1;
    const auto program_length = static_cast<std::size_t>(read_length);
    const auto* last_slash = static_cast<const char*>(memrchr(program, '/', program_length));
    if (!last_slash) return -1;
    const std::size_t dir_length = static_cast<std::size_t>(last_slash - program);
    if (dir_length < kBinSuffixLength ||
        std::memcmp(program + dir_length - kBinSuffixLength, kBinSuffix, kBinSuffixLength) != 0)
        return -1;
    const std::size_t parent_length = dir_length - kBinSuffixLength;
    if (parent_length == 0) return copy_if_fits(buffer, size, "/", 1);
    return copy_if_fits(buffer, size, program, parent_length);
}

}  // namespace

extern "C" int host_install_dir(char* buffer, unsigned size) {
    if (!buffer) return -1;
    const std::size_t room = size != 0 ? size : NORVO_INSTALL_DIR_SIZE;
    buffer[0] = '\0';
    if (const char* configured = secure_getenv(kInstallDirVariable))
        return copy_if_fits(buffer, room, configured, std::strlen(configured));
    return install_dir_of_running_program(buffer, room);
}

extern "C" int host_print_message(int stream, const char* format, int message_id, ...) {
    if (!format) return -1;
    std::FILE* out = stream == 0 ? stdout : stderr;
    va_list args;
    va_start(args, message_id);
    const int written = std::vfprintf(out, format, args);
    va_end(args);
    std::fflush(out);  // a message is delivered when the call returns
    return written;
}

extern "C" int host_format_message(char* buffer, const char* format, int message_id, ...) {
    if (!buffer || !format) return -1;
    va_list args;
    va_start(args, message_id);
    const int length = std::vsprintf(buffer, format, args);
    va_end(args);
    return length;
}
