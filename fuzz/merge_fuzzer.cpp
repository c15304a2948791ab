// SPDX-License-Identifier: MIT
// Harness: xmlevmerge on three documents made from one input, run in this
// process through run_merge as the program runs it (files in a scratch
// directory, the result written over OURS).
//
// Input: one control byte (bit 0: --diff3; bit 1: --zdiff3; bit 2:
// --unordered=r --key=a@id; bits 3-5: the inputs also merged re-encoded, 1
// theirs in UTF-16LE, 2 theirs in IBM037 (an EBCDIC page), 3 the same with
// NL line ends, 4 all three in IBM037, 5 the same with NL line ends, 6 all
// three in UTF-16LE, 7 ours in ISO-8859-1), then base, a NUL byte, ours, a
// NUL byte and theirs (a part left out is base again).
//
// When all three are well-formed:
//   merge(X, B, B) = X, merge(B, B, Y) = Y and merge(X, B, X) = X byte for
//   byte and clean; merge(X, B, Y) is a well-formed document when clean, and
//   otherwise holds as many conflicts as its status says, each between
//   markers in order at line starts; every report line lies inside the
//   inputs, on the line it names; the inputs re-encoded give the same
//   result (in OURS' encoding, characters it lacks as references, or where
//   none may stand the whole document one conflict) and the same report,
//   its offsets in their new bytes.
// When one is not: status 255 and OURS untouched.

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "encoding_bridge.h"
#include "fuzz_check.h"
#include "merge_command_line.h"
#include "merge_input.h"
#include "merge_run.h"
#include "scratch_files.h"
#include "three_documents.h"
#include "transcode.h"

namespace {

const std::size_t kMarkerSize = 7;

const char* const kFiles[] = {"/ours.xml", "/base.xml", "/theirs.xml", "/report.jsonl"};

std::string file_bytes(const std::string& path) {
    std::string bytes;
    FUZZ_CHECK(read_file(path, bytes) == 0);
    return bytes;
}

// What one merge gave.
struct Outcome {
    int status = 0;
    std::string result;  // OURS after the run
    std::string report;  // the jsonl report
};

Outcome merge(const std::string& ours, const std::string& base, const std::string& theirs,
              const std::vector<const char*>& options) {
    const std::string dir = fuzz::scratch("dvexpxml-merge-fuzz");
    const std::string paths[] = {dir + kFiles[0], dir + kFiles[1], dir + kFiles[2],
                                 "--report=" + dir + kFiles[3]};
    fuzz::write_file(paths[0], ours);
    fuzz::write_file(paths[1], base);
    fuzz::write_file(paths[2], theirs);
    std::remove((dir + kFiles[3]).c_str());
    std::vector<const char*> argv{"xmlevmerge", "-q", "-L", "ours", "-L", "base", "-L", "theirs"};
    argv.insert(argv.end(), options.begin(), options.end());
    for (const std::string& path : paths) argv.push_back(path.c_str());
    std::rotate(argv.end() - 4, argv.end() - 1, argv.end());  // the report option first
    argv.push_back(nullptr);
    MergeCommandLine line =
        parse_merge_command_line(static_cast<int>(argv.size() - 1), argv.data());
    FUZZ_CHECK(line.action == MergeCommandLine::Action::run);
    std::FILE* errors = std::fopen("/dev/null", "w");
    FUZZ_CHECK(errors != nullptr);
    Outcome outcome;
    outcome.status = run_merge(line, errors);
    std::fclose(errors);
    outcome.result = file_bytes(paths[0]);
    if (outcome.status != kMergeTrouble) outcome.report = file_bytes(dir + kFiles[3]);
    return outcome;
}

bool in_one_encoding(const std::string& ours, const std::string& base, const std::string& theirs) {
    return same_byte_encoding(document_encoding(ours), document_encoding(base),
                              document_encoding(theirs));
}

// A run that failed: allowed only for inputs in different encodings (one
// that iconv does not convert, a result that OURS' encoding cannot hold),
// and OURS is then untouched.
void check_refused(const Outcome& outcome, const std::string& ours, const std::string& base,
                   const std::string& theirs) {
    FUZZ_CHECK(outcome.status == kMergeTrouble);
    FUZZ_CHECK(!in_one_encoding(ours, base, theirs));
    FUZZ_CHECK(outcome.result == ours);
}

// A merge that must give `expected` back, clean (or be refused, see check_refused).
void check_gives(const Outcome& outcome, const std::string& expected, const std::string& ours,
                 const std::string& base, const std::string& theirs) {
    if (outcome.status == kMergeTrouble) return check_refused(outcome, ours, base, theirs);
    FUZZ_CHECK(outcome.status == 0);
    FUZZ_CHECK(outcome.result == expected);
}

// Whether a result in `a`'s encoding is written as `b` writes it.
bool written_alike(const std::string& a, const std::string& b) {
    DocumentEncoding x = document_encoding(a), y = document_encoding(b);
    return x.name == y.name && x.declared == y.declared && x.byte_order_mark == y.byte_order_mark;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; from < text.size(); from = at + 1) {
        at = text.find('\n', from);
        if (at == std::string::npos) at = text.size();
        lines.push_back(text.substr(from, at - from));
    }
    return lines;
}

// Which marker `line` is: '<', '|', '=', '>' or 0 for none.
char marker_of(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < kMarkerSize) return 0;
    char c = line[0];
    if (c != '<' && c != '|' && c != '=' && c != '>') return 0;
    if (line.find_first_not_of(c) < kMarkerSize) return 0;
    if (line.size() > kMarkerSize && (c == '=' || line[kMarkerSize] != ' ')) return 0;
    return c;
}

bool holds_marker(const std::string& document) {
    for (const std::string& line : lines_of(document))
        if (marker_of(line) != 0) return true;
    return false;
}

// The conflicts of a result, each "<" ["|"] "=" ">" in order; -1 when the
// markers stand out of order.
long conflicts_in(const std::string& result, bool with_base) {
    long conflicts = 0;
    std::string expected = "<";
    for (const std::string& line : lines_of(result)) {
        char c = marker_of(line);
        if (c == 0) continue;
        if (c != expected[0]) return -1;
        if (c == '<') expected = with_base ? "|" : "=";
        if (c == '|') expected = "=";
        if (c == '=') expected = ">";
        if (c == '>') {
            expected = "<";
            ++conflicts;
        }
    }
    return expected == "<" ? conflicts : -1;
}

// One input's place in a report line.
struct Place {
    std::uint64_t begin = 0, end = 0, line = 0;
};

// A report line: how it was settled and the places in ours, base, theirs.
struct ReportLine {
    std::string settled;
    Place places[3];
};

std::vector<ReportLine> parsed_report(const std::string& report) {
    std::vector<ReportLine> parsed;
    for (const std::string& text : lines_of(report)) {
        ReportLine line;
        char settled[32];
        Place* p = line.places;
        int read =
            std::sscanf(text.c_str(),
                        "{\"settled\":\"%31[a-z-]\",\"ours\":{\"begin\":%" SCNu64
                        ",\"end\":%" SCNu64 ",\"line\":%" SCNu64 "},\"base\":{\"begin\":%" SCNu64
                        ",\"end\":%" SCNu64 ",\"line\":%" SCNu64 "},\"theirs\":{\"begin\":%" SCNu64
                        ",\"end\":%" SCNu64 ",\"line\":%" SCNu64 "}}",
                        settled, &p[0].begin, &p[0].end, &p[0].line, &p[1].begin, &p[1].end,
                        &p[1].line, &p[2].begin, &p[2].end, &p[2].line);
        FUZZ_CHECK(read == 10);
        line.settled = settled;
        parsed.push_back(line);
    }
    return parsed;
}

// Every place lies inside its input and names the line it begins on.
void check_report(const std::string& report, const std::string* inputs[3]) {
    for (const ReportLine& line : parsed_report(report)) {
        for (int k = 0; k < 3; ++k) {
            const Place& p = line.places[k];
            FUZZ_CHECK(p.begin <= p.end && p.end <= inputs[k]->size());
            if (!document_encoding(*inputs[k]).ascii_markup) continue;  // lines of other units
            auto begin = inputs[k]->begin();
            FUZZ_CHECK(p.line == 1 + static_cast<std::uint64_t>(std::count(
                                         begin, begin + static_cast<long>(p.begin), '\n')));
        }
    }
}

void check_merge(const Outcome& outcome, const std::string* inputs[3], bool with_base) {
    if (outcome.status == kMergeTrouble)
        return check_refused(outcome, *inputs[0], *inputs[1], *inputs[2]);
    if (outcome.status == 0) {
        FUZZ_CHECK(is_well_formed(outcome.result));
    } else if (document_encoding(*inputs[0]).ascii_markup && !holds_marker(*inputs[0]) &&
               !holds_marker(*inputs[1]) && !holds_marker(*inputs[2])) {
        // (Markers in ASCII bytes: a result in UTF-16 or EBCDIC is not read for them.)
        long conflicts = conflicts_in(outcome.result, with_base);
        FUZZ_CHECK(conflicts >= outcome.status);
        FUZZ_CHECK(conflicts == outcome.status || outcome.status == 127);
    }
    check_report(outcome.report, inputs);
}

// An encoding inputs are re-encoded in.
enum class Wide {
    utf16,      // UTF-16LE with a byte-order mark
    ebcdic,     // IBM037, lines ended with LF (0x25), as iconv writes them
    ebcdic_nl,  // IBM037, lines ended with NL (0x15), as EBCDIC hosts write them
    latin1      // ISO-8859-1
};

const char* declared_name(Wide wide) {
    switch (wide) {
        case Wide::utf16:
            return "UTF-16";
        case Wide::ebcdic:
        case Wide::ebcdic_nl:
            return "IBM037";
        case Wide::latin1:
            break;
    }
    return "ISO-8859-1";
}

// `utf8` in `wide`, its declared encoding (if any) made that encoding's
// name; at[i] is where byte i of `utf8` went (for i on a character boundary
// outside that value; at[0] is 0, a region opening the document takes the
// byte-order mark in). With `references`, a character above U+00FF becomes
// a character reference (at is then not made). False when `utf8` is no
// strict UTF-8 or the encoding cannot hold it as the library reads it back:
// IBM037 and ISO-8859-1 need a declaration naming them and characters up to
// U+00FF, and IBM037 no NEL, which it reads as a line feed.
bool reencoded(const std::string& utf8, Wide wide, std::string& out, std::vector<std::uint64_t>& at,
               bool references = false) {
    DocumentEncoding encoding = document_encoding(utf8);
    std::string text = utf8;
    std::size_t value = std::string::npos, removed = 0;
    const std::string name = declared_name(wide);
    if (!encoding.declared.empty()) {
        value = text.find(encoding.declared);
        removed = encoding.declared.size();
        text.replace(value, removed, name);
    } else if (wide != Wide::utf16) {
        return false;
    }
    std::vector<uint32_t> code_points;
    if (!fuzz::decode_utf8(text, code_points)) return false;
    if (references) {
        std::vector<uint32_t> referenced;
        for (uint32_t c : code_points) {
            if (c <= 0xFF) {
                referenced.push_back(c);
                continue;
            }
            for (char r : "&#" + std::to_string(c) + ";") referenced.push_back(uint32_t(r));
        }
        code_points.swap(referenced);
    }
    std::uint64_t own = 0;
    if (wide == Wide::utf16) {
        out = "\xFF\xFE" + fuzz::encode_utf16(code_points, false);
        own = 2;
    } else if (wide == Wide::latin1) {
        if (!fuzz::encode_latin1(code_points, out)) return false;
    } else {
        std::string page;
        for (uint32_t c : code_points) {
            if (c > 0xFF || c == 0x85) return false;
            page += c < 0x80 ? std::string(1, char(c))
                             : std::string{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        }
        if (!fuzz::encode_iconv(page, "IBM037", out)) return false;
        if (wide == Wide::ebcdic_nl) {
            for (char& c : out)
                if (c == '\x25') c = '\x15';
        }
    }
    if (references) return true;
    at.assign(utf8.size() + 1, 0);
    std::size_t from = 0;  // in `text`
    for (std::size_t i = 0; i <= utf8.size(); ++i) {
        std::size_t t = i < value ? i : i < value + removed ? value : i - removed + name.size();
        for (; from < t && from < text.size(); ++from) {
            unsigned char c = static_cast<unsigned char>(text[from]);
            if ((c & 0xC0) == 0x80) continue;
            own += wide != Wide::utf16 ? 1 : c >= 0xF0 ? 4 : 2;
        }
        at[i] = own;
    }
    at[0] = 0;
    return true;
}

// Which inputs a check re-encodes.
enum class Which { theirs, all, ours };

// The result the merge with the inputs re-encoded should give: the UTF-8
// merge's in OURS' new encoding (characters it lacks as references, lines
// ended as OURS ends them in EBCDIC, NL when it has none). False when it
// cannot be told: a declaration inside a conflict is rewritten too.
bool expected_result(const Outcome& utf8, const std::string& ours, const std::string& new_ours,
                     Wide wide, Which which, std::string& expected) {
    expected = utf8.result;
    if (which == Which::theirs) return true;
    const std::string declared = document_encoding(ours).declared;
    if (document_encoding(utf8.result).declared != declared) return false;
    if (!declared.empty() &&
        utf8.result.find(declared, utf8.result.find(declared) + 1) != std::string::npos)
        return false;
    std::vector<std::uint64_t> unused;
    if (!reencoded(utf8.result, wide, expected, unused, wide == Wide::latin1)) return false;
    if (wide != Wide::utf16 && wide != Wide::latin1 && new_ours.find('\x25') == std::string::npos) {
        for (char& c : expected)
            if (c == '\x25') c = '\x15';
    }
    return true;
}

// With inputs re-encoded, the merge is that of the inputs in UTF-8, its
// report offsets in the new bytes. OURS in ISO-8859-1 may lack characters
// the others bring: outside text and attribute values, the whole document
// is then one conflict.
void check_reencoded(const Outcome& utf8, const std::string* inputs[3],
                     const std::vector<const char*>& options, Wide wide, Which which) {
    std::string bytes[3] = {*inputs[0], *inputs[1], *inputs[2]};
    std::vector<std::uint64_t> at[3];
    for (int k = 0; k < 3; ++k) {
        bool changed = which == Which::all || (k == 2 && which == Which::theirs) ||
                       (k == 0 && which == Which::ours);
        if (changed && !reencoded(*inputs[k], wide, bytes[k], at[k])) return;
    }
    std::string expected_bytes;
    bool told = expected_result(utf8, *inputs[0], bytes[0], wide, which, expected_bytes);
    Outcome other = merge(bytes[0], bytes[1], bytes[2], options);
    if (other.status == kMergeTrouble || utf8.status == kMergeTrouble) {
        FUZZ_CHECK(other.status == utf8.status);
        FUZZ_CHECK(other.result == bytes[0]);
        return;
    }
    if (!told) {
        FUZZ_CHECK(other.status == utf8.status || wide == Wide::latin1);
        return;
    }
    if (other.result != expected_bytes) {
        FUZZ_CHECK(wide == Wide::latin1 && other.status == 1);  // one conflict
        return;
    }
    FUZZ_CHECK(other.status == utf8.status);
    std::vector<ReportLine> expected = parsed_report(utf8.report);
    std::vector<ReportLine> got = parsed_report(other.report);
    FUZZ_CHECK(got.size() == expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        FUZZ_CHECK(got[i].settled == expected[i].settled);
        for (int k = 0; k < 3; ++k) {
            Place want = expected[i].places[k];
            if (!at[k].empty()) {
                want.begin = at[k][want.begin];
                want.end = at[k][want.end];
            }
            FUZZ_CHECK(got[i].places[k].begin == want.begin);
            FUZZ_CHECK(got[i].places[k].end == want.end);
            FUZZ_CHECK(got[i].places[k].line == want.line);
        }
    }
}

// The re-encoding bits 3-5 of the control byte ask for.
void check_reencodings(const Outcome& outcome, const std::string* inputs[3],
                       const std::vector<const char*>& options, unsigned scheme) {
    switch (scheme) {
        case 1:
            return check_reencoded(outcome, inputs, options, Wide::utf16, Which::theirs);
        case 2:
            return check_reencoded(outcome, inputs, options, Wide::ebcdic, Which::theirs);
        case 3:
            return check_reencoded(outcome, inputs, options, Wide::ebcdic_nl, Which::theirs);
        case 4:
            return check_reencoded(outcome, inputs, options, Wide::ebcdic, Which::all);
        case 5:
            return check_reencoded(outcome, inputs, options, Wide::ebcdic_nl, Which::all);
        case 6:
            return check_reencoded(outcome, inputs, options, Wide::utf16, Which::all);
        case 7:
            return check_reencoded(outcome, inputs, options, Wide::latin1, Which::ours);
        default:
            return;
    }
}

bool opens_with_mark(const std::string& document) { return document.rfind("\xEF\xBB\xBF", 0) == 0; }

// Whether the inputs re-encoded should merge as they do in UTF-8: all three
// declare one encoding, UTF-8 or none, and none opens with a byte-order mark
// (which is part of the first event as UTF-8, and not when converted).
bool comparable_reencoded(const std::string* inputs[3]) {
    std::string declared = document_encoding(*inputs[0]).declared;
    if (!declared.empty() && declared != "UTF-8" && declared != "utf-8") return false;
    for (int k = 0; k < 3; ++k) {
        if (opens_with_mark(*inputs[k]) || document_encoding(*inputs[k]).declared != declared)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader input(data, size);
    uint8_t control = input.byte();
    fuzz::ThreeDocuments documents = fuzz::three_documents(input.rest());
    const std::string& base = documents.base;
    const std::string& ours = documents.ours;
    const std::string& theirs = documents.theirs;

    std::vector<const char*> options;
    if ((control & 1) != 0) options.push_back("--diff3");
    if ((control & 2) != 0) options.push_back("--zdiff3");
    if ((control & 4) != 0) {
        options.push_back("--unordered=r");
        options.push_back("--key=a@id");
    }
    bool with_base = (control & 3) != 0;

    if (!is_well_formed(ours) || !is_well_formed(base) || !is_well_formed(theirs)) {
        Outcome outcome = merge(ours, base, theirs, options);
        FUZZ_CHECK(outcome.status == kMergeTrouble);
        FUZZ_CHECK(outcome.result == ours);
        return 0;
    }
    check_gives(merge(ours, base, base, options), ours, ours, base, base);
    if (written_alike(base, theirs))
        check_gives(merge(base, base, theirs, options), theirs, base, base, theirs);
    check_gives(merge(ours, base, ours, options), ours, ours, base, ours);
    const std::string* inputs[3] = {&ours, &base, &theirs};
    Outcome outcome = merge(ours, base, theirs, options);
    check_merge(outcome, inputs, with_base);
    unsigned scheme = (control >> 3) & 7;
    if (scheme != 0 && comparable_reencoded(inputs))
        check_reencodings(outcome, inputs, options, scheme);
    return 0;
}
