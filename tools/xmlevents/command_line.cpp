#include "command_line.h"

#include <climits>
#include <cstring>

namespace {

enum class OptionId { keep_whitespace, encoding, chunk_size, format, positions, help, version };

struct OptionSpec {
    char short_name;        // '\0': long form only
    const char* long_name;  // without the leading "--"
    bool takes_value;
    OptionId id;
};

const OptionSpec kOptions[] = {
    {'w', "keep-whitespace", false, OptionId::keep_whitespace},
    {'e', "encoding", true, OptionId::encoding},
    {'c', "chunk-size", true, OptionId::chunk_size},
    {'\0', "format", true, OptionId::format},
    {'\0', "positions", false, OptionId::positions},
    {'h', "help", false, OptionId::help},
    {'\0', "version", false, OptionId::version},
};

const OptionSpec* find_long(const std::string& name) {
    for (const OptionSpec& spec : kOptions) {
        if (name == spec.long_name) return &spec;
    }
    return nullptr;
}

const OptionSpec* find_short(char name) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.short_name != '\0' && spec.short_name == name) return &spec;
    }
    return nullptr;
}

// A whole decimal number from 1 to INT_MAX (the largest piece parse() takes);
// 0 for anything else.
std::size_t parse_chunk_size(const char* text) {
    if (*text == '\0') return 0;
    std::size_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + static_cast<std::size_t>(*p - '0');
        if (value > static_cast<std::size_t>(INT_MAX)) return 0;
    }
    return value;
}

// Applies one option; returns the usage error, empty when it was fine.
std::string apply(CommandLine& line, OptionId id, const char* value) {
    switch (id) {
        case OptionId::keep_whitespace:
            line.keep_whitespace = true;
            break;
        case OptionId::encoding:
            line.encoding = value;
            break;
        case OptionId::chunk_size:
            line.chunk_size = parse_chunk_size(value);
            if (line.chunk_size == 0) {
                return "invalid chunk size '" + std::string(value) +
                       "' (a whole number from 1 to " + std::to_string(INT_MAX) + ")";
            }
            break;
        case OptionId::format:
            if (std::strcmp(value, "text") == 0) {
                line.writer.format = EventFormat::text;
            } else if (std::strcmp(value, "jsonl") == 0) {
                line.writer.format = EventFormat::jsonl;
            } else {
                return "invalid format '" + std::string(value) + "' (text or jsonl)";
            }
            break;
        case OptionId::positions:
            line.writer.positions = true;
            break;
        case OptionId::help:
            line.action = CommandLine::Action::help;
            break;
        case OptionId::version:
            if (line.action != CommandLine::Action::help)
                line.action = CommandLine::Action::version;
            break;
    }
    return std::string();
}

// Walks the arguments; `index` is the argument being read.
class ArgumentReader {
public:
    ArgumentReader(int argc, const char* const* argv) : m_argc(argc), m_argv(argv) {}

    CommandLine read() {
        bool options_ended = false;
        for (m_index = 1; m_index < m_argc && m_line.error.empty(); ++m_index) {
            const char* arg = m_argv[m_index];
            if (options_ended || arg[0] != '-' || arg[1] == '\0') {
                m_line.files.push_back(arg);
            } else if (std::strcmp(arg, "--") == 0) {
                options_ended = true;
            } else if (arg[1] == '-') {
                read_long(arg + 2);
            } else {
                read_short_cluster(arg + 1);
            }
        }
        if (!m_line.error.empty()) m_line.action = CommandLine::Action::usage_error;
        return m_line;
    }

private:
    // "--name" or "--name=value"; a value may also be the next argument.
    void read_long(const char* text) {
        const char* equals = std::strchr(text, '=');
        std::string name = equals ? std::string(text, equals) : std::string(text);
        const OptionSpec* spec = find_long(name);
        if (spec == nullptr) return fail("unknown option '--" + name + "'");
        if (!spec->takes_value) {
            if (equals) return fail("option '--" + name + "' takes no value");
            return set(*spec, nullptr);
        }
        if (equals) return set(*spec, equals + 1);
        if (m_index + 1 >= m_argc) return fail("option '--" + name + "' needs a value");
        set(*spec, m_argv[++m_index]);
    }

    // "-wc7", "-c 7": flags in a row, a value option taking the rest or the next argument.
    void read_short_cluster(const char* text) {
        for (const char* p = text; *p != '\0'; ++p) {
            const OptionSpec* spec = find_short(*p);
            if (spec == nullptr) return fail(std::string("unknown option '-") + *p + "'");
            if (!spec->takes_value) {
                set(*spec, nullptr);
                if (!m_line.error.empty()) return;
                continue;
            }
            if (p[1] != '\0') return set(*spec, p + 1);
            if (m_index + 1 >= m_argc) {
                return fail(std::string("option '-") + *p + "' needs a value");
            }
            return set(*spec, m_argv[++m_index]);
        }
    }

    void set(const OptionSpec& spec, const char* value) {
        std::string error = apply(m_line, spec.id, value);
        if (!error.empty()) fail(error);
    }

    void fail(const std::string& error) { m_line.error = error; }

    int m_argc;
    const char* const* m_argv;
    int m_index = 1;
    CommandLine m_line;
};

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    return ArgumentReader(argc, argv).read();
}

const char* help_text() {
    return "Usage: xmlevents [OPTION]... [FILE]...\n"
           "Print the lexical events of each XML FILE, one per line.\n"
           "With no FILE, or when FILE is -, read standard input. With more than one\n"
           "FILE, each file's events follow a line '== FILE'.\n"
           "\n"
           "Options:\n"
           "  -w, --keep-whitespace  keep whitespace-only text and do not trim text\n"
           "  -e, --encoding=NAME    decode the input as NAME, whatever it declares;\n"
           "                         besides UTF-8, UTF-16 and ISO-8859-1, iconv's\n"
           "                         single-byte encodings (windows-125x, ISO-8859-x,\n"
           "                         KOI8-R, ...) and Shift_JIS, EUC-JP, EUC-KR, CP949,\n"
           "                         GBK and Big5 are read; ISO-2022-*, UTF-7, UTF-32 and\n"
           "                         GB18030 are unknown\n"
           "  -c, --chunk-size=N     feed the parser pieces of N bytes (default 65536)\n"
           "      --format=FORMAT    write events as 'text' (default) or 'jsonl'\n"
           "      --positions        start each event with the LINE:COLUMN where it began\n"
           "  -h, --help             print this help and exit\n"
           "      --version          print the version line and exit\n"
           "\n"
           "Exit status:\n"
           "  0  every document is well-formed\n"
           "  1  at least one document is malformed\n"
           "  2  bad usage, or a file could not be read\n";
}
