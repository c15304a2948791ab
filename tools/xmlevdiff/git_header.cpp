// SPDX-License-Identifier: MIT
#include "git_header.h"

#include <dvexpxml_tools/file_bytes.h>

#include <cstring>

#include "blob_hash.h"

namespace {

const char kBold[] = "\033[1m";
const char kReset[] = "\033[m";

// Hex digits of an object name in the "index" line, as git abbreviates them
// in a repository of ordinary size.
const std::size_t kAbbreviated = 7;

bool needs_quotes(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x7F; }

// The letter of the C escape of `c` ("\\n" for LF), or 0 when it has none.
char escape_letter(unsigned char c) {
    static const char kBytes[] = "\a\b\t\n\v\f\r\"\\";
    static const char kLetters[] = "abtnvfr\"\\";
    const char* at = c == 0 ? nullptr : std::strchr(kBytes, c);
    return at == nullptr ? 0 : kLetters[at - kBytes];
}

void append_escaped(std::string& out, unsigned char c) {
    out += '\\';
    if (char letter = escape_letter(c)) {
        out += letter;
        return;
    }
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

bool all_zeros(const std::string& hex) { return hex.find_first_not_of('0') == std::string::npos; }

// The side's object name: the one git gave, or for a work-tree file git has
// not hashed (all zeros) the name of its content; zeros for a missing side.
std::string object_name(const GitSide& side) {
    if (!side.exists()) return std::string(40, '0');
    if (all_zeros(side.hex) && side.hex.size() == 40) {
        std::string bytes;
        if (read_file_bytes(side.file, bytes) == 0) return git_blob_name(bytes);
    }
    return side.hex;
}

class HeaderWriter {
public:
    HeaderWriter(OutputBuffer& out, bool bold) : m_out(out), m_bold(bold) {}

    void line(const std::string& text) {
        if (m_bold) m_out.append(kBold);
        m_out.append(text.data(), text.size());
        if (m_bold) m_out.append(kReset);
        m_out.put('\n');
    }

    // Lines given by git, each ending in LF.
    void lines(const std::string& text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            line(text.substr(start, end - start));
            start = end + 1;
        }
    }

private:
    OutputBuffer& m_out;
    bool m_bold;
};

}  // namespace

std::string git_quoted(const std::string& name) {
    bool plain = true;
    for (char c : name) plain = plain && !needs_quotes(static_cast<unsigned char>(c));
    if (plain) return name;
    std::string out = "\"";
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (needs_quotes(byte)) {
            append_escaped(out, byte);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string git_file_line_name(const std::string& name) {
    std::string quoted = git_quoted(name);
    if (name.find(' ') != std::string::npos) quoted += '\t';
    return quoted;
}

bool has_git_metadata(const GitFilePair& pair) {
    return !pair.header.empty() || !pair.old_side.exists() || !pair.new_side.exists() ||
           pair.old_side.mode != pair.new_side.mode;
}

void write_git_header(OutputBuffer& out, const GitFilePair& pair, bool bold) {
    HeaderWriter writer(out, bold);
    const GitSide& old_side = pair.old_side;
    const GitSide& new_side = pair.new_side;
    writer.line("diff --git " + git_quoted("a/" + old_side.path) + " " +
                git_quoted("b/" + new_side.path));
    if (!old_side.exists()) {
        writer.line("new file mode " + new_side.mode);
    } else if (!new_side.exists()) {
        writer.line("deleted file mode " + old_side.mode);
    } else if (old_side.mode != new_side.mode) {
        writer.line("old mode " + old_side.mode);
        writer.line("new mode " + new_side.mode);
    }
    // For a rename or copy git hands over the rest, its "index" line included.
    if (!pair.header.empty()) {
        writer.lines(pair.header);
        return;
    }
    std::string old_name = object_name(old_side), new_name = object_name(new_side);
    if (old_name == new_name) return;
    std::string index =
        "index " + old_name.substr(0, kAbbreviated) + ".." + new_name.substr(0, kAbbreviated);
    if (old_side.exists() && new_side.exists() && old_side.mode == new_side.mode)
        index += " " + old_side.mode;
    writer.line(index);
}
