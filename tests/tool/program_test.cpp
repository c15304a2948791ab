// SPDX-License-Identifier: MIT
// The xmlevents program as a user meets it: exit statuses, what goes to
// standard output and standard error, file headers, standard input, piece
// sizes, encodings, help and version.
#include <dvexpxml/version.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "test_paths.h"
#include "tool_process.h"

namespace {

// Documents every case may name, written into the directory the program runs in.
struct Fixture {
    const char* name;
    const char* bytes;
};

// The malformed files fix the columns expected below: in bad.xml the name in "</r>" starts at
// column 10, and cut.xml simply ends at column 7.
const Fixture kFixtures[] = {
    {"good.xml", "<r a=\"1\">t</r>\n"},
    {"second.xml", "<?p d?><s/>"},
    {"bad.xml", "<r>a<b>c</r>"},
    {"cut.xml", "<r>text"},
    {"empty.xml", ""},
    // Latin-1 bytes under windows-1252 (read through iconv) and under a wrong
    // declaration; a declaration of a stateful encoding, which nothing reads.
    {"cp1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>caf\xe9</r>\n"},
    {"stateful.xml", "<?xml version=\"1.0\" encoding=\"ISO-2022-KR\"?>\n<r>t</r>\n"},
    {"mislabelled.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r t=\"\xe0\">caf\xe9</r>"},
};

const char kGoodEvents[] = "start r a=\"1\"\nchar \"t\"\nend r\n";
const char kSecondEvents[] = "pi p \"d\"\nstart s\nend s\n";
// There is no line for the text "c": it is still held back when the mismatched tag ends the parse.
// The text of cut.xml is missing from its expected output for the same reason.
const char kBadEvents[] = "start r\nchar \"a\"\nstart b\n";
const char kTryHelp[] = "Try 'xmlevents --help' for more information.\n";

class ProgramTest : public ::testing::Test {
protected:
    // A new fixture object is made for each test, so every test starts with its own directory and
    // may add files to it without affecting the others.
    void SetUp() override {
        for (const Fixture& f : kFixtures) m_dir.write_file(f.name, f.bytes);
        m_dir.make_dirs("folder");
    }

    ToolRun run(const std::vector<std::string>& args, const std::string& stdin_bytes = "") {
        ToolIo io;
        io.stdin_bytes = stdin_bytes;
        return run_xmlevents(m_dir.path(), args, io);
    }

    // The program runs inside this directory, which is why the cases can use bare file names and
    // expect the same bare names in headers and messages.
    ScratchDir m_dir;
};

struct ProgramCase {
    std::vector<std::string> args;
    std::string stdin_bytes;
    int status;
    std::string out;
    std::string err;
};

std::string shown(const std::vector<std::string>& args) {
    std::string line = "xmlevents";
    for (const std::string& a : args) line += " " + a;
    return line;
}

// All three checks are non-fatal, so one wrong run shows its status, output and messages together.
// The comparison is exact, including line ends and the order of messages.
void expect_run(const ToolRun& got, const ProgramCase& c) {
    EXPECT_EQ(got.status, c.status) << shown(c.args);
    EXPECT_EQ(got.out, c.out) << shown(c.args);
    EXPECT_EQ(got.err, c.err) << shown(c.args);
}

TEST_F(ProgramTest, StatusesAndMessages) {
    // The columns in encoding errors can be traced in the fixtures: 30 is where the encoding name
    // starts in stateful.xml, and 44 is the byte \xe0 in mislabelled.xml. With -e the xmldecl line
    // still shows the declared name, although the bytes are read as the named encoding.
    const ProgramCase cases[] = {
        {{"good.xml"}, "", 0, kGoodEvents, ""},
        {{"bad.xml"}, "", 1, kBadEvents, "bad.xml:1:10: mismatched tag\n"},
        {{"cut.xml"}, "", 1, "start r\n", "cut.xml:1:7: no element found\n"},
        {{"empty.xml"}, "", 1, "", "empty.xml:1:0: no element found\n"},
        {{"missing.xml"}, "", 2, "", "xmlevents: missing.xml: No such file or directory\n"},
        {{"folder"}, "", 2, "", "xmlevents: folder: Is a directory\n"},
        // Standard input: no FILE, or "-"; its name in messages is "-".
        {{}, "<r>x</r>", 0, "start r\nchar \"x\"\nend r\n", ""},
        {{"-"}, "<r>x</r>", 0, "start r\nchar \"x\"\nend r\n", ""},
        {{}, "<r>a<b>c</r>", 1, kBadEvents, "-:1:10: mismatched tag\n"},
        {{"--", "-"}, "<r/>", 0, "start r\nend r\n", ""},
        // Several files: a header each, a malformed one does not stop the run.
        {{"good.xml", "second.xml"},
         "",
         0,
         std::string("== good.xml\n") + kGoodEvents + "== second.xml\n" + kSecondEvents,
         ""},
        {{"bad.xml", "good.xml"},
         "",
         1,
         std::string("== bad.xml\n") + kBadEvents + "== good.xml\n" + kGoodEvents,
         "bad.xml:1:10: mismatched tag\n"},
        {{"good.xml", "-", "good.xml"},
         "<q/>",
         0,
         std::string("== good.xml\n") + kGoodEvents + "== -\nstart q\nend q\n== good.xml\n" +
             kGoodEvents,
         ""},
        // An unreadable file keeps its header, is reported, and the rest still runs;
        // status 2 outranks 1.
        {{"missing.xml", "good.xml"},
         "",
         2,
         std::string("== missing.xml\n== good.xml\n") + kGoodEvents,
         "xmlevents: missing.xml: No such file or directory\n"},
        {{"bad.xml", "folder", "cut.xml"},
         "",
         2,
         std::string("== bad.xml\n") + kBadEvents + "== folder\n== cut.xml\nstart r\n",
         "bad.xml:1:10: mismatched tag\nxmlevents: folder: Is a directory\n"
         "cut.xml:1:7: no element found\n"},
        // Encodings: the declared one, or the one named with -e.
        {{"cp1252.xml"},
         "",
         0,
         "xmldecl version=\"1.0\" encoding=\"windows-1252\"\nstart r\nchar \"caf\xc3\xa9\"\nend "
         "r\n",
         ""},
        {{"stateful.xml"},
         "",
         1,
         "xmldecl version=\"1.0\" encoding=\"ISO-2022-KR\"\n",
         "stateful.xml:1:30: unknown encoding\n"},
        {{"-e", "ISO-8859-1", "cp1252.xml"},
         "",
         0,
         "xmldecl version=\"1.0\" encoding=\"windows-1252\"\nstart r\nchar \"caf\xc3\xa9\"\nend "
         "r\n",
         ""},
        {{"mislabelled.xml"},
         "",
         1,
         "xmldecl version=\"1.0\" encoding=\"UTF-8\"\n",
         "mislabelled.xml:1:44: not well-formed (invalid token)\n"},
        {{"--encoding=ISO-8859-1", "mislabelled.xml"},
         "",
         0,
         "xmldecl version=\"1.0\" encoding=\"UTF-8\"\nstart r t=\"\xc3\xa0\"\nchar "
         "\"caf\xc3\xa9\"\nend r\n",
         ""},
        {{"-e", "no-such-encoding", "good.xml"}, "", 1, "", "good.xml:1:0: unknown encoding\n"},
        // Bad usage: nothing is parsed.
        {{"-c", "0", "good.xml"},
         "",
         2,
         "",
         std::string("xmlevents: invalid chunk size '0' (a whole number from 1 to 2147483647)\n") +
             kTryHelp},
        {{"--chunk-size=abc"},
         "",
         2,
         "",
         std::string(
             "xmlevents: invalid chunk size 'abc' (a whole number from 1 to 2147483647)\n") +
             kTryHelp},
        {{"good.xml", "-c"},
         "",
         2,
         "",
         std::string("xmlevents: option '-c' needs a value\n") + kTryHelp},
        {{"--format=xml"},
         "",
         2,
         "",
         std::string("xmlevents: invalid format 'xml' (text or jsonl)\n") + kTryHelp},
        {{"-q"}, "", 2, "", std::string("xmlevents: unknown option '-q'\n") + kTryHelp},
    };
    for (const ProgramCase& c : cases) expect_run(run(c.args, c.stdin_bytes), c);
}

TEST_F(ProgramTest, OutputThatCannotBeWrittenIsReported) {
    ToolIo io;
    // On Linux every write to /dev/full fails with "No space left on device". The document is
    // well-formed, so status 2 can come only from the output.
    io.stdout_path = "/dev/full";
    ToolRun got = run_xmlevents(m_dir.path(), {"good.xml"}, io);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.err, "xmlevents: standard output: No space left on device\n");
}

// Every option combination gives, for every piece size, what the default size gives.
TEST_F(ProgramTest, PieceSizeNeverChangesTheOutput) {
    // The text comes to 7990 bytes and is used in five places, so even pieces of 4096 bytes cut
    // each of them at least once. The small sizes also cut inside CR LF pairs, references and
    // multi-byte characters.
    std::string long_text;
    for (int i = 0; i < 300; ++i) {
        long_text += "line " + std::to_string(i) + " &amp; caf\xc3\xa9 \xf0\x9f\x98\x80\r\n";
    }
    m_dir.write_file("long.xml",
                     "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"v\">]>\n<r a=\"1\">" +
                         long_text + "<![CDATA[" + long_text + "]]><!--" + long_text + "--><?p " +
                         long_text + "?><e/>" + long_text + "</r>\n");
    const std::vector<std::vector<std::string>> option_sets = {
        {},
        {"-w"},
        {"--positions"},
        {"--format=jsonl", "--positions", "-w"},
    };
    // The two malformed files are included so that error positions and the events printed before
    // an error are compared as well. They are also why the reference run must end with status 1.
    const std::vector<std::string> files = {"long.xml", "good.xml", "bad.xml", "cut.xml",
                                            "cp1252.xml"};
    for (const std::vector<std::string>& options : option_sets) {
        std::vector<std::string> args = options;
        args.insert(args.end(), files.begin(), files.end());
        ToolRun whole = run(args);
        ASSERT_EQ(whole.status, 1) << shown(args);
        // The sizes go from a single byte to the largest value the option accepts, which puts each
        // of these files into one piece.
        for (const char* size : {"1", "2", "7", "4096", "65536", "2147483647"}) {
            std::vector<std::string> sized = args;
            sized.insert(sized.begin(), {"-c", size});
            ToolRun got = run(sized);
            EXPECT_EQ(got.status, whole.status) << shown(sized);
            EXPECT_EQ(got.out, whole.out) << shown(sized);
            EXPECT_EQ(got.err, whole.err) << shown(sized);
        }
    }
}

// A document of about `megabytes` MiB of small elements, handed out in blocks.
std::function<bool(std::string&)> generated_document(std::size_t megabytes) {
    // The body holds whole elements only, so any number of copies between "<r>" and "</r>" is
    // well-formed. Each element line has 29 bytes, and 2260 of them make 65540.
    std::string body;
    while (body.size() < (std::size_t{1} << 16)) body += "<e a=\"1\">text &amp; more</e>\n";
    // The division rounds down, so the document stays slightly below the requested size: one MiB
    // gives 15 blocks and forty give 639.
    const std::size_t body_blocks = (megabytes << 20) / body.size();
    // The counter is shared because the lambda captures by value and cannot change its own copies.
    // Copies of the returned function also share it, so each call of generated_document yields one
    // document that can be read once.
    auto blocks_sent = std::make_shared<std::size_t>(0);
    // Everything is captured by value, since `body` and the block count are locals that are gone
    // when the function is called. The calls give the opening tag, the bodies and the closing tag
    // in turn, then false for the end.
    return [=](std::string& block) {
        std::size_t n = (*blocks_sent)++;
        if (n == 0) {
            block = "<r>";
        } else if (n <= body_blocks) {
            block = body;
        } else if (n == body_blocks + 1) {
            block = "</r>\n";
        } else {
            return false;
        }
        return true;
    };
}

#if defined(__SANITIZE_ADDRESS__)
#define XMLEVENTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
// The feature test has its own nested #if because a compiler without __has_feature could not parse
// the call, even behind a defined() check in the same condition.
#define XMLEVENTS_SANITIZED 1
#endif
#endif

// A document forty times larger costs no more memory: pieces are read and
// output is written in fixed-size blocks. (Sanitizers keep freed memory, so
// their builds measure nothing useful here.)
TEST_F(ProgramTest, LargeDocumentStreamsInConstantMemory) {
#ifdef XMLEVENTS_SANITIZED
    GTEST_SKIP() << "peak memory is not meaningful under a sanitizer";
#endif
    long peak_kib[2] = {0, 0};
    const std::size_t sizes[2] = {1, 40};
    for (int i = 0; i < 2; ++i) {
        ToolIo io;
        io.stdout_path = "/dev/null";
        io.stdin_stream = generated_document(sizes[i]);
        ToolRun got = run_xmlevents(m_dir.path(), {}, io);
        ASSERT_EQ(got.status, 0) << got.err;
        peak_kib[i] = got.max_rss_kib;
    }
    // Taking the difference removes the memory the process needs for any document. The limit is 8
    // MiB, while the second input is about 39 MiB larger, so holding the whole document in memory
    // would exceed it.
    EXPECT_LT(peak_kib[1] - peak_kib[0], 8 * 1024)
        << "peak " << peak_kib[0] << " KiB for 1 MiB, " << peak_kib[1] << " KiB for 40 MiB";
}

TEST_F(ProgramTest, HelpHasUsageOptionsAndExitStatus) {
    // A file is named as well, to show that help takes precedence: the output must be the help
    // text alone, with no events from good.xml.
    for (const char* option : {"--help", "-h"}) {
        ToolRun got = run({option, "good.xml"});
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.out, help_text());
    }
    std::vector<std::string> lines = lines_of(help_text());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Usage: xmlevents ", 0), 0u);
    std::size_t options = 0, status = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 79u) << lines[i];
        if (lines[i] == "Options:") options = i;
        if (lines[i] == "Exit status:") status = i;
    }
    ASSERT_GT(options, 0u);
    ASSERT_GT(status, options);
    // The loop stops short of the line before "Exit status:", which must be blank and is checked
    // on its own below.
    for (std::size_t i = options + 1; i < status - 1; ++i) {
        EXPECT_EQ(lines[i].rfind("  ", 0), 0u) << "option lines are indented: " << lines[i];
    }
    EXPECT_EQ(lines[status - 1], "");
    // The heading and its three status lines must be the last four lines of the help. This must
    // hold before the lines after the heading are indexed.
    ASSERT_EQ(lines.size(), status + 4);
    EXPECT_EQ(lines[status + 1].rfind("  0  ", 0), 0u);
    EXPECT_EQ(lines[status + 2].rfind("  1  ", 0), 0u);
    EXPECT_EQ(lines[status + 3].rfind("  2  ", 0), 0u);
}

// Every long option the help names is documented in the manual page too.
TEST_F(ProgramTest, ManualPageDocumentsEveryOption) {
    std::ifstream in(test_paths::xmlevents_man_page);
    std::ostringstream page;
    page << in.rdbuf();
    // A page that cannot be opened leaves the string empty, so this also catches a wrong path.
    ASSERT_FALSE(page.str().empty());
    const std::string help = help_text();
    std::size_t at = 0;
    int found = 0;
    while ((at = help.find("--", at)) != std::string::npos) {
        // The name runs over lowercase letters and hyphens, so "--chunk-size=" yields
        // "chunk-size". If the help ends with a name, `end` is npos, and the next search finds
        // nothing and ends the loop.
        std::size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        std::string name = help.substr(at + 2, end - at - 2);
        std::string escaped;
        // Hyphens are written as \- in the page source, so "list-encodings" is searched for as
        // "\-\-list\-encodings".
        for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.str().find("\\-\\-" + escaped), std::string::npos) << name;
        ++found;
        at = end;
    }
    EXPECT_GT(found, 0);
}

// The lines of the manual page's .nf/.fi blocks, roff escapes undone.
std::vector<std::string> manual_blocks() {
    std::ifstream in(test_paths::xmlevents_man_page);
    std::vector<std::string> blocks;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == ".nf") {
            inside = true;
            blocks.emplace_back();
        } else if (line == ".fi") {
            inside = false;
        } else if (inside) {
            // Each pass removes the backslash of one "\-" and leaves the hyphen, so the loop ends
            // when none is left. Other roff escapes are not changed.
            for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}

// The manual's worked example: the document block followed by its output.
TEST_F(ProgramTest, ManualPageExampleIsTrue) {
    std::vector<std::string> blocks = manual_blocks();
    // The first block that starts with an XML declaration is taken as the document, and the block
    // right after it as its output. The two must stay next to each other in the manual.
    auto doc = std::find_if(blocks.begin(), blocks.end(),
                            [](const std::string& b) { return b.rfind("<?xml", 0) == 0; });
    ASSERT_NE(doc, blocks.end());
    ASSERT_NE(doc + 1, blocks.end());
    // manual_blocks ends every line with a newline, so the last one is dropped and the document is
    // passed without a final line end.
    ToolRun got = run({"--positions"}, doc->substr(0, doc->size() - 1));
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, *(doc + 1));
}

TEST_F(ProgramTest, VersionIsTheLibraryVersionLine) {
    char line[LIBDVEXPXML_VERID_BUFFER_SIZE];
    libdvexpxml_sprintf_verid(line);
    // The option must win wherever it stands, before a file or after another option, and no event
    // may be printed. The output must equal the library's line exactly, with no text added by the
    // program.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--version", "good.xml"}, {"-w", "--version"}}) {
        ToolRun got = run(args);
        EXPECT_EQ(got.status, 0) << shown(args);
        EXPECT_EQ(got.out, line) << shown(args);
        EXPECT_EQ(got.err, "") << shown(args);
    }
}

// The list names what each name is read as and by what, and leaves out
// the names that are refused.
TEST_F(ProgramTest, ListEncodingsNamesWhatEachNameIsReadAsAndByWhat) {
    ToolRun got = run({"--list-encodings"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    const std::vector<std::string> lines = lines_of(got.out);
    ASSERT_GT(lines.size(), 200u);
    // Returns "AS / BY" for a listed name. The space added to the name makes it match a whole
    // first field, so "ucs-2" cannot match a longer name that starts the same way.
    auto listed = [&lines](const std::string& name) -> std::string {
        for (const std::string& line : lines) {
            if (line.compare(0, name.size() + 1, name + " ") == 0) {
                std::istringstream fields(line.substr(name.size()));
                std::string as;
                fields >> as;
                std::string by;
                // The rest of the line is taken whole, because the last column may contain spaces,
                // as in "Encoding Standard".
                std::getline(fields >> std::ws, by);
                return as + " / " + by;
            }
        }
        return "";
    };
    // The names are chosen so that each kind of source appears: the Encoding Standard, the engine,
    // iconv, the library, and the library for a name given by the owner.
    EXPECT_EQ(listed("sjis"), "Shift_JIS / Encoding Standard");
    EXPECT_EQ(listed("tis-620"), "windows-874 / Encoding Standard");
    EXPECT_EQ(listed("iso-8859-1"), "ISO-8859-1 / engine");
    EXPECT_EQ(listed("cp1252"), "windows-1252 / Encoding Standard");
    EXPECT_EQ(listed("latin1"), "ISO-8859-1 / iconv");
    EXPECT_EQ(listed("utf-32le"), "UTF-32LE / library");
    EXPECT_EQ(listed("ucs-2"), "UTF-16LE / library, named by the owner");
    EXPECT_EQ(listed("utf8"), "UTF-8 / engine");
    // An empty result means that no line starts with the name. A listed name cannot give one,
    // since its result contains at least the separator.
    for (const char* refused : {"replacement", "iso-2022-kr", "hz-gb-2312", "utf-7"}) {
        EXPECT_EQ(listed(refused), "") << refused;
    }
    EXPECT_EQ(lines.back().rfind("(any other name)", 0), 0u);
}

}  // namespace
