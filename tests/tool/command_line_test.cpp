// SPDX-License-Identifier: MIT
// parse_command_line: every option form, and every way to get it wrong.
#include "command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Checks parse_command_line by feeding it argument lists and comparing the CommandLine it returns.
// The parse helpers turn a plain list into an argv, with the program name in front and a null
// pointer at the end that argc does not count. Two tables hold the accepted and the rejected
// command lines, and a test loops over each of them. The remaining tests cover the span options,
// the precedence between the informational options, and the help text.
CommandLine parse(const std::vector<const char*>& args) {
    std::vector<const char*> argv{"xmlevents"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(argv.size() - 1), argv.data());
}

// Lets a test write parse({"-h"}). The explicit vector selects the other overload; passing `args`
// on directly would call this one again.
CommandLine parse(std::initializer_list<const char*> args) {
    return parse(std::vector<const char*>(args));
}

// One accepted command line, summarised.
struct RunCase {
    // The arguments without the program name, which parse adds.
    std::vector<const char*> args;
    bool keep_whitespace;
    const char* encoding;  // null: none given
    std::size_t chunk_size;
    EventFormat format;
    bool positions;
    // The operands in the order given; empty when the command line names no file.
    std::vector<std::string> files;
};

const std::size_t kDefault = CommandLine::kDefaultChunkSize;
const EventFormat kText = EventFormat::text;
const EventFormat kJsonl = EventFormat::jsonl;

// In a cluster such as "-wc7", w takes no value, so reading goes on to c, which takes the rest,
// "7", as its value. An option that needs a value takes the next argument even when it looks like
// an option, so "-e" "-w" gives the encoding "-w" and leaves whitespace off. After "--" everything
// is a file, and a repeated option keeps its last value.
const RunCase kRuns[] = {
    {{}, false, nullptr, kDefault, kText, false, {}},
    {{"a.xml"}, false, nullptr, kDefault, kText, false, {"a.xml"}},
    {{"-"}, false, nullptr, kDefault, kText, false, {"-"}},
    {{"-w", "a.xml"}, true, nullptr, kDefault, kText, false, {"a.xml"}},
    {{"--keep-whitespace"}, true, nullptr, kDefault, kText, false, {}},
    {{"-e", "UTF-16LE"}, false, "UTF-16LE", kDefault, kText, false, {}},
    {{"-eUTF-16LE"}, false, "UTF-16LE", kDefault, kText, false, {}},
    {{"--encoding", "ISO-8859-1"}, false, "ISO-8859-1", kDefault, kText, false, {}},
    {{"--encoding=ISO-8859-1"}, false, "ISO-8859-1", kDefault, kText, false, {}},
    {{"-c", "7"}, false, nullptr, 7, kText, false, {}},
    {{"-c1"}, false, nullptr, 1, kText, false, {}},
    {{"--chunk-size", "4096"}, false, nullptr, 4096, kText, false, {}},
    {{"--chunk-size=2147483647"}, false, nullptr, 2147483647, kText, false, {}},
    {{"-wc7"}, true, nullptr, 7, kText, false, {}},
    {{"-we", "latin1"}, true, "latin1", kDefault, kText, false, {}},
    {{"--format=jsonl"}, false, nullptr, kDefault, kJsonl, false, {}},
    {{"--format", "jsonl", "--format=text"}, false, nullptr, kDefault, kText, false, {}},
    {{"--positions"}, false, nullptr, kDefault, kText, true, {}},
    {{"a", "-w", "b"}, true, nullptr, kDefault, kText, false, {"a", "b"}},
    {{"--", "-w", "--help", "-"}, false, nullptr, kDefault, kText, false, {"-w", "--help", "-"}},
    {{"-c", "3", "-c", "5"}, false, nullptr, 5, kText, false, {}},
    {{"-e", "-w"}, false, "-w", kDefault, kText, false, {}},
};

TEST(CommandLineRun, OptionFormsAndFiles) {
    for (const RunCase& c : kRuns) {
        // The arguments joined by spaces, so that a failure names its row of the table.
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        CommandLine line = parse(c.args);
        // A wrong action ends the whole test here, because the fields checked below describe a
        // run; the parser's own error text is added to the message.
        ASSERT_EQ(line.action, CommandLine::Action::run) << shown << line.error;
        EXPECT_EQ(line.keep_whitespace, c.keep_whitespace) << shown;
        // Presence is compared before the value, so that a missing encoding and an empty one are
        // told apart.
        EXPECT_EQ(line.encoding.has_value(), c.encoding != nullptr) << shown;
        if (c.encoding) {
            // The check above does not stop the test, so value_or keeps a missing encoding from
            // throwing here.
            EXPECT_EQ(line.encoding.value_or(""), c.encoding) << shown;
        }
        EXPECT_EQ(line.chunk_size, c.chunk_size) << shown;
        EXPECT_EQ(line.writer.format, c.format) << shown;
        EXPECT_EQ(line.writer.positions, c.positions) << shown;
        EXPECT_EQ(line.files, c.files) << shown;
    }
}

struct ErrorCase {
    std::vector<const char*> args;
    // The whole expected message, compared exactly.
    const char* error;
};

// A bad letter in a cluster is reported as an option of its own: "-wx" names '-x'. Long names must
// be complete, so "--keep" is unknown. The chunk size rows sit on both sides of the range: 0 is
// just below it, 2147483648 just above, and the 23-digit number is too large even for 64 bits. The
// last two rows hold a second option after the wrong one, and the first error is still the one
// reported.
const ErrorCase kErrors[] = {
    {{"-x"}, "unknown option '-x'"},
    {{"-wx"}, "unknown option '-x'"},
    {{"--frobnicate"}, "unknown option '--frobnicate'"},
    {{"--keep"}, "unknown option '--keep'"},
    {{"--format=xml"}, "invalid format 'xml' (text or jsonl)"},
    {{"--format="}, "invalid format '' (text or jsonl)"},
    {{"--format"}, "option '--format' needs a value"},
    {{"-e"}, "option '-e' needs a value"},
    {{"--encoding"}, "option '--encoding' needs a value"},
    {{"-c"}, "option '-c' needs a value"},
    {{"-c", "0"}, "invalid chunk size '0' (a whole number from 1 to 2147483647)"},
    {{"-c", "-1"}, "invalid chunk size '-1' (a whole number from 1 to 2147483647)"},
    {{"-c", "+5"}, "invalid chunk size '+5' (a whole number from 1 to 2147483647)"},
    {{"-c", "12k"}, "invalid chunk size '12k' (a whole number from 1 to 2147483647)"},
    {{"-c", ""}, "invalid chunk size '' (a whole number from 1 to 2147483647)"},
    {{"--chunk-size=2147483648"},
     "invalid chunk size '2147483648' (a whole number from 1 to 2147483647)"},
    {{"-c", "99999999999999999999999"},
     "invalid chunk size '99999999999999999999999' (a whole number from 1 to 2147483647)"},
    {{"--positions=yes"}, "option '--positions' takes no value"},
    {{"--spans=1"}, "option '--spans' takes no value"},
    {{"--check-spans=a.xml"}, "option '--check-spans' takes no value"},
    {{"--help=me"}, "option '--help' takes no value"},
    {{"-x", "--help"}, "unknown option '-x'"},
    {{"a.xml", "-c", "0", "-x"}, "invalid chunk size '0' (a whole number from 1 to 2147483647)"},
};

// --spans asks the writer for spans; --check-spans asks for the check instead
// of the events, with the options that choose how the files are read.
TEST(CommandLineRun, SpansAndTheirCheck) {
    CommandLine spans = parse({"--spans", "a.xml"});
    ASSERT_EQ(spans.action, CommandLine::Action::run) << spans.error;
    EXPECT_TRUE(spans.writer.spans);
    EXPECT_FALSE(spans.check_spans);
    // The cluster shows that whitespace and chunk size settings still take effect together with
    // the check.
    CommandLine check = parse({"--check-spans", "-wc7", "a.xml", "b.xml"});
    ASSERT_EQ(check.action, CommandLine::Action::run) << check.error;
    EXPECT_TRUE(check.check_spans);
    EXPECT_TRUE(check.keep_whitespace);
    EXPECT_EQ(check.chunk_size, 7u);
    EXPECT_EQ(check.files, (std::vector<std::string>{"a.xml", "b.xml"}));
    // Both settings are off unless asked for.
    EXPECT_FALSE(parse({"a.xml"}).check_spans);
    EXPECT_FALSE(parse({"a.xml"}).writer.spans);
}

TEST(CommandLineUsageError, StopsAtFirstWrongArgument) {
    for (const ErrorCase& c : kErrors) {
        CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, CommandLine::Action::usage_error) << c.error;
        EXPECT_EQ(line.error, c.error);
    }
}

// The order of precedence is help, then version, then the encoding list, whichever comes first on
// the command line. A usage error beats them: in "--help -c 0" parsing goes on past the help
// option and meets the bad chunk size.
TEST(CommandLineHelpVersion, HelpWinsOverVersionAndRunning) {
    EXPECT_EQ(parse({"-h"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--help", "a.xml"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::version);
    EXPECT_EQ(parse({"--version", "-h"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"-wh"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse({"--help", "-c", "0"}).action, CommandLine::Action::usage_error);
    EXPECT_EQ(parse({"--list-encodings", "a.xml"}).action, CommandLine::Action::list_encodings);
    EXPECT_EQ(parse({"--list-encodings", "--version"}).action, CommandLine::Action::version);
    EXPECT_EQ(parse({"-h", "--list-encodings"}).action, CommandLine::Action::help);
}

TEST(CommandLineHelpVersion, HelpTextHasUsageOptionsAndExitStatus) {
    std::string help = help_text();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(help.rfind("Usage: xmlevents [OPTION]... [FILE]...\n", 0), 0u);
    for (const char* option :
         {"-w, --keep-whitespace", "-e, --encoding", "-c, --chunk-size", "--format", "--positions",
          "-h, --help", "--version", "--list-encodings"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.find("\nExit status:\n"), std::string::npos);
    // Looks for an entry for exit status 2 by its column layout, a number between double spaces.
    EXPECT_NE(help.find("  2  "), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
}

}  // namespace
