// SPDX-License-Identifier: MIT
// Writes the library's encoding tables (encoding_tables.h) as C++ source
// from the Encoding Standard's index files and label table: the indexes into
// one file, the label table into another (so that a program that only lists
// the names links no index).
//
//   make_encoding_tables DATA_DIR INDEXES.cpp LABELS.cpp
//
// DATA_DIR holds index-*.txt and encodings.json. The program refuses (exit
// status 1, a message on stderr) a file it cannot read, a line it cannot
// parse, or a pointer or code point that does not fit its table, so that a
// changed index breaks the build instead of the decoding.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "encoding_tables.h"

namespace {

namespace tables = dvexpxml::detail::tables;

using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

std::string read_whole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The pointer / code point pairs of an index file (its comment lines and
// blank lines skipped).
Entries read_index(const std::string& path) {
    std::istringstream lines(read_whole(path));
    Entries entries;
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        unsigned long pointer = 0;
        std::string code_point;
        if (!(fields >> pointer >> code_point) || code_point.rfind("0x", 0) != 0) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": not an index entry");
        }
        entries.emplace_back(static_cast<std::uint32_t>(pointer),
                             static_cast<std::uint32_t>(std::stoul(code_point, nullptr, 16)));
    }
    return entries;
}

// Writes `values` as the body of a C array, sixteen to a line.
template <typename Value>
void write_values(std::ostream& out, const std::vector<Value>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned long>(values[i]) << ',';
    }
    out << '\n';
}

// The UTF-8 of `code_point`, packed as encoding_tables.h describes.
std::uint32_t packed_utf8(std::uint32_t code_point) {
    std::uint32_t bytes[4] = {};
    int length = 0;
    if (code_point < 0x80) {
        bytes[length++] = code_point;
    } else if (code_point < 0x800) {
        bytes[length++] = 0xC0 | (code_point >> 6);
        bytes[length++] = 0x80 | (code_point & 0x3F);
    } else if (code_point < 0x10000) {
        bytes[length++] = 0xE0 | (code_point >> 12);
        bytes[length++] = 0x80 | ((code_point >> 6) & 0x3F);
        bytes[length++] = 0x80 | (code_point & 0x3F);
    } else {
        bytes[length++] = 0xF0 | (code_point >> 18);
        bytes[length++] = 0x80 | ((code_point >> 12) & 0x3F);
        bytes[length++] = 0x80 | ((code_point >> 6) & 0x3F);
        bytes[length++] = 0x80 | (code_point & 0x3F);
    }
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24);
}

// An index as an array of `size` entries of `Value`: its code points (up to
// U+FFFF), or with `packed` their packed UTF-8.
template <typename Value>
std::vector<Value> index_table(const Entries& entries, std::size_t size, const std::string& name,
                               bool packed) {
    std::vector<Value> table(size, 0);
    for (const auto& [pointer, code_point] : entries) {
        const bool fits = packed ? code_point <= 0x10FFFF : code_point <= 0xFFFF;
        if (pointer >= size || code_point == 0 || !fits ||
            (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            throw std::runtime_error(name + ": pointer " + std::to_string(pointer) +
                                     " does not fit");
        }
        table[pointer] = static_cast<Value>(packed ? packed_utf8(code_point) : code_point);
    }
    return table;
}

std::vector<std::uint16_t> bmp_table(const Entries& entries, std::size_t size,
                                     const std::string& name) {
    return index_table<std::uint16_t>(entries, size, name, false);
}

void write_packed_index(std::ostream& out, const std::string& data_dir, const char* file,
                        const char* array, std::size_t size) {
    const auto table =
        index_table<std::uint32_t>(read_index(data_dir + "/" + file), size, file, true);
    out << "const std::uint32_t " << array << "[" << size << "] = {";
    write_values(out, table);
    out << "};\n\n";
}

void write_gb18030_ranges(std::ostream& out, const std::string& data_dir) {
    const auto entries = read_index(data_dir + "/index-gb18030-ranges.txt");
    if (entries.size() != tables::kGb18030RangeCount ||
        !std::is_sorted(entries.begin(), entries.end())) {
        throw std::runtime_error("index-gb18030-ranges.txt: not 207 ranges in order");
    }
    out << "const Gb18030Range kGb18030Ranges[" << entries.size() << "] = {\n";
    for (const auto& [pointer, code_point] : entries) {
        out << "    {" << pointer << ", " << code_point << "},\n";
    }
    out << "};\n\n";
}

// --- encodings.json: just enough JSON for the label table (objects, arrays,
// strings; no escapes beyond \" and \\, which labels never need).

struct Json {
    enum class Kind { string, array, object } kind = Kind::string;
    std::string text;
    std::vector<Json> items;                           // array
    std::vector<std::pair<std::string, Json>> fields;  // object

    const Json& field(const std::string& name) const {
        for (const auto& [key, value] : fields) {
            if (key == name) {
                return value;
            }
        }
        throw std::runtime_error("encodings.json: no field " + name);
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string text) : m_text(std::move(text)) {}

    Json value() {
        skip_blanks();
        if (at('"')) {
            Json string;
            string.text = read_string();
            return string;
        }
        if (at('[')) {
            return read_array();
        }
        if (at('{')) {
            return read_object();
        }
        throw std::runtime_error("encodings.json: unexpected text at " + std::to_string(m_at));
    }

private:
    bool at(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }
    void skip_blanks() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
            ++m_at;
        }
    }
    void expect(char c) {
        skip_blanks();
        if (!at(c)) {
            throw std::runtime_error(std::string("encodings.json: expected ") + c);
        }
        ++m_at;
    }
    std::string read_string() {
        expect('"');
        std::string text;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\') {
                ++m_at;
            }
            text += m_text[m_at++];
        }
        expect('"');
        return text;
    }
    // Calls `item` for every element up to `close`, with commas between.
    template <typename Item>
    void read_sequence(char open, char close, Item item) {
        expect(open);
        skip_blanks();
        while (!at(close)) {
            item();
            skip_blanks();
            if (at(',')) {
                ++m_at;
            }
            skip_blanks();
        }
        expect(close);
    }
    Json read_array() {
        Json array;
        array.kind = Json::Kind::array;
        read_sequence('[', ']', [&] { array.items.push_back(value()); });
        return array;
    }
    Json read_object() {
        Json object;
        object.kind = Json::Kind::object;
        read_sequence('{', '}', [&] {
            std::string key = read_string();
            expect(':');
            object.fields.emplace_back(key, value());
        });
        return object;
    }

    std::string m_text;
    std::size_t m_at = 0;
};

std::string quoted(const std::string& text) { return '"' + text + '"'; }

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The index file of a single-byte encoding: index-<name in lower case>.txt;
// ISO-8859-8-I decodes with ISO-8859-8's index.
std::string single_byte_index_file(const std::string& name) {
    const std::string file = name == "ISO-8859-8-I" ? "iso-8859-8" : lower(name);
    return "index-" + file + ".txt";
}

void write_single_byte(std::ostream& out, const std::string& data_dir,
                       const std::vector<std::string>& names) {
    out << "const SingleByteIndex kSingleByteIndexes[] = {\n";
    for (const auto& name : names) {
        const std::string file = single_byte_index_file(name);
        const auto table = bmp_table(read_index(data_dir + "/" + file), 128, file);
        out << "    {" << quoted(name) << ", {";
        write_values(out, table);
        out << "    }},\n";
    }
    out << "};\n\nconst std::size_t kSingleByteIndexCount = " << names.size() << ";\n\n";
}

// The label table: every label in lower case with its encoding's name, and
// the names of the single-byte encodings in the table's order.
struct LabelTable {
    std::map<std::string, std::string> labels;
    std::vector<std::string> single_byte;
};

LabelTable read_label_table(const std::string& data_dir) {
    const Json groups = JsonReader(read_whole(data_dir + "/encodings.json")).value();
    LabelTable table;
    auto& labels = table.labels;
    auto& single_byte = table.single_byte;
    for (const Json& group : groups.items) {
        const bool is_single_byte = group.field("heading").text == "Legacy single-byte encodings";
        for (const Json& encoding : group.field("encodings").items) {
            const std::string& name = encoding.field("name").text;
            if (is_single_byte) {
                single_byte.push_back(name);
            }
            for (const Json& label : encoding.field("labels").items) {
                if (!labels.emplace(lower(label.text), name).second) {
                    throw std::runtime_error("encodings.json: label " + label.text + " twice");
                }
            }
        }
    }
    return table;
}

void write_labels(std::ostream& out, const LabelTable& table) {
    out << "const EncodingLabel kEncodingLabels[] = {\n";
    for (const auto& [label, name] : table.labels) {
        out << "    {" << quoted(label) << ", " << quoted(name) << "},\n";
    }
    out << "};\n\nconst std::size_t kEncodingLabelCount = " << table.labels.size() << ";\n";
}

void write_opening(std::ostream& out, const char* what) {
    out << "// The Encoding Standard's " << what
        << ", written by make_encoding_tables\n"
           "// from dvexpxml/data/encoding when the library is built: do not edit.\n"
           "#include \"encoding_tables.h\"\n\n"
           "namespace dvexpxml::detail::tables {\n\n";
}

void write_closing(std::ostream& out) { out << "\n}  // namespace dvexpxml::detail::tables\n"; }

void write_indexes(std::ostream& out, const std::string& data_dir, const LabelTable& table) {
    write_opening(out, "indexes");
    write_packed_index(out, data_dir, "index-jis0208.txt", "kJis0208", tables::kJis0208Size);
    write_packed_index(out, data_dir, "index-jis0212.txt", "kJis0212", tables::kJis0212Size);
    write_packed_index(out, data_dir, "index-euc-kr.txt", "kEucKr", tables::kEucKrSize);
    write_packed_index(out, data_dir, "index-gb18030.txt", "kGb18030", tables::kGb18030Size);
    write_packed_index(out, data_dir, "index-big5.txt", "kBig5", tables::kBig5Size);
    write_gb18030_ranges(out, data_dir);
    write_single_byte(out, data_dir, table.single_byte);
    write_closing(out);
}

void write_label_source(std::ostream& out, const LabelTable& table) {
    write_opening(out, "label table");
    write_labels(out, table);
    write_closing(out);
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_encoding_tables DATA_DIR INDEXES.cpp LABELS.cpp\n");
        return 2;
    }
    try {
        const LabelTable table = read_label_table(argv[1]);
        std::ostringstream indexes;
        write_indexes(indexes, argv[1], table);
        std::ostringstream labels;
        write_label_source(labels, table);
        write_file(argv[2], indexes.str());
        write_file(argv[3], labels.str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_encoding_tables: %s\n", error.what());
        return 1;
    }
    return 0;
}
