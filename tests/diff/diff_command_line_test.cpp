// SPDX-License-Identifier: MIT
// parse_diff_command_line: the options, the operands (two files, or git's
// seven, nine or one arguments), and the usage errors.
#include "diff_command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds an argument array like main's, with the program name in front and a null pointer behind.
// The null is left out of the count, so two operands give a count of 3.
DiffCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "xmlevdiff");
    args.push_back(nullptr);
    return parse_diff_command_line(static_cast<int>(args.size() - 1), args.data());
}

TEST(DiffCommandLine, DefaultsForTwoFiles) {
    DiffCommandLine line = parse({"a.xml", "b.xml"});
    EXPECT_EQ(line.action, DiffCommandLine::Action::run);
    EXPECT_EQ(line.old_file, "a.xml");
    // For two plain files the name to show is the operand as given, without the a/ or b/ prefix
    // used for git.
    EXPECT_EQ(line.new_name, "b.xml");
    EXPECT_EQ(line.context, 3u);
    EXPECT_EQ(line.color, ColorWhen::automatic);
    EXPECT_FALSE(line.brief || line.jsonl || line.minimal || line.from_git);
    EXPECT_FALSE(line.read.keep_whitespace || line.read.ignore_attribute_order);
    EXPECT_FALSE(line.read.namespaces || line.fallback_text);
    EXPECT_EQ(line.read.ignored, 0u);
    EXPECT_EQ(line.read.whitespace, WhitespaceRule::content);
}

TEST(DiffCommandLine, EveryOption) {
    // Values are given both joined to their option and as the next argument, and both spellings
    // must work.
    DiffCommandLine line =
        parse({"-w", "-e", "UTF-16", "-U1", "--color=always", "-q", "--format=jsonl",
               "--ignore=comment,pi", "--ignore", "whitespace", "--ignore-attribute-order",
               "--key=book@id", "--key", "item@n", "--minimal", "a.xml", "-"});
    EXPECT_TRUE(line.read.keep_whitespace);
    EXPECT_EQ(line.read.encoding, "UTF-16");
    EXPECT_EQ(line.context, 1u);
    EXPECT_EQ(line.color, ColorWhen::always);
    EXPECT_TRUE(line.brief && line.jsonl && line.minimal && line.read.ignore_attribute_order);
    // Repeated --ignore options add up: the first gives comment and pi, the second adds whitespace
    // without clearing them.
    EXPECT_EQ(line.read.ignored, unsigned(kIgnoreComment | kIgnorePi | kIgnoreWhitespace));
    ASSERT_EQ(line.keys.size(), 2u);
    // The second key came as a separate argument; it is split at the @ into element and attribute.
    EXPECT_EQ(line.keys[1].element, "item");
    EXPECT_EQ(line.keys[1].attribute, "n");
    // A lone dash is an operand and not an option; it stands for standard input.
    EXPECT_EQ(line.new_file, "-");
    // -e without a side sets the encoding of both files.
    EXPECT_EQ(line.old_encoding, "UTF-16");
    EXPECT_EQ(line.new_encoding, "UTF-16");
    // -w on its own selects the parsed rule, but once whitespace is also ignored the collapsed
    // rule takes its place.
    EXPECT_EQ(line.read.whitespace, WhitespaceRule::collapsed);
}

TEST(DiffCommandLine, OptionsOfOneSideAndTheFallback) {
    DiffCommandLine line = parse({"--encoding1=ISO-8859-1", "-e", "UTF-8", "--encoding2",
                                  "windows-1252", "--namespaces", "--fallback=text", "a", "b"});
    // Order decides: the later -e overrides --encoding1, while --encoding2 comes after -e and so
    // keeps its own value for the new side.
    EXPECT_EQ(line.old_encoding, "UTF-8");
    EXPECT_EQ(line.new_encoding, "windows-1252");
    EXPECT_TRUE(line.read.namespaces && line.fallback_text);
    // The last --fallback wins, so text can be switched off again.
    EXPECT_FALSE(parse({"--fallback=text", "--fallback=none", "a", "b"}).fallback_text);
    EXPECT_EQ(parse({"-w", "a", "b"}).read.whitespace, WhitespaceRule::parsed);
}

TEST(DiffCommandLine, WordDiffAloneIsPlainAndSetsAreListed) {
    EXPECT_EQ(parse({"a", "b"}).word_diff, WordDiff::none);
    // The mode is optional and is read only after an equals sign. Otherwise "a" would be taken as
    // the mode and one operand would be missing.
    EXPECT_EQ(parse({"--word-diff", "a", "b"}).word_diff, WordDiff::plain);
    EXPECT_EQ(parse({"--word-diff=color", "a", "b"}).word_diff, WordDiff::color);
    EXPECT_EQ(parse({"--word-diff=plain", "--word-diff=none", "a", "b"}).word_diff, WordDiff::none);
    DiffCommandLine line = parse({"--ignore-order=list", "--ignore-order", "set", "a", "b"});
    // Unlike --word-diff, this option needs a value, so "set" is consumed as one. Repeated options
    // collect the elements in the order given.
    EXPECT_EQ(line.unordered, (std::vector<std::string>{"list", "set"}));
    // Confirms that "set" did not end up as the first operand.
    EXPECT_EQ(line.old_file, "a");
}

TEST(DiffCommandLine, ColorAloneMeansAuto) {
    // The bare option overrides the earlier "never" and does not swallow "a" as its value.
    EXPECT_EQ(parse({"--color=never", "--color", "a", "b"}).color, ColorWhen::automatic);
    // Zero is a valid context length; only negative or non-numeric ones are refused.
    EXPECT_EQ(parse({"--unified=0", "a", "b"}).context, 0u);
}

TEST(DiffCommandLine, GitsSevenArgumentsNameTheFilesByThePath) {
    DiffCommandLine line =
        parse({"dir/doc.xml", "/tmp/old", "0123abcd", "100644", "/tmp/new", "4567ef01", "100755"});
    EXPECT_TRUE(line.from_git);
    // The files to read are the second and fifth operands, while the names to show are made from
    // the first, so the temporary paths stay out of them.
    EXPECT_EQ(line.old_file, "/tmp/old");
    EXPECT_EQ(line.new_file, "/tmp/new");
    EXPECT_EQ(line.old_name, "a/dir/doc.xml");
    EXPECT_EQ(line.new_name, "b/dir/doc.xml");
    DiffCommandLine deleted =
        parse({"doc.xml", "/tmp/old", "0123abcd", "100644", "/dev/null", ".", "."});
    // A deleted file has no new side, so /dev/null is kept as the name and gets no b/ prefix.
    EXPECT_EQ(deleted.new_name, "/dev/null");
}

TEST(DiffCommandLine, GitsNineArgumentsNameARenamedFileByBothPaths) {
    DiffCommandLine line =
        parse({"old.xml", "/tmp/old", "0123abcd", "100644", "new.xml", "4567ef01", "100644",
               "new.xml", "similarity index 90%\nrename from old.xml\nrename to new.xml\n"});
    EXPECT_TRUE(line.from_git);
    EXPECT_EQ(line.old_name, "a/old.xml");
    // The new name comes from the new path, so each side of a rename shows its own.
    EXPECT_EQ(line.new_name, "b/new.xml");
    // The new file is the fifth operand, as with seven arguments; here it is a path in the working
    // tree and not a temporary file.
    EXPECT_EQ(line.new_file, "new.xml");
    // The last operand is kept unchanged, including its line ends.
    EXPECT_EQ(line.git.header, "similarity index 90%\nrename from old.xml\nrename to new.xml\n");
}

TEST(DiffCommandLine, GitsPathAloneIsAnUnmergedPath) {
    // Without git's environment variable, a single operand is simply a missing second file.
    EXPECT_EQ(parse({"doc.xml"}).action, DiffCommandLine::Action::usage_error);
    ::setenv("GIT_DIFF_PATH_COUNTER", "1", 1);
    // The variable is set for this one call only. Left in place, it would change how other tests
    // in the same process parse a single operand.
    DiffCommandLine line = parse({"doc.xml"});
    ::unsetenv("GIT_DIFF_PATH_COUNTER");
    EXPECT_EQ(line.action, DiffCommandLine::Action::unmerged);
    EXPECT_EQ(line.git.old_side.path, "doc.xml");
}

TEST(DiffCommandLine, SevenOtherOperandsAreTooMany) {
    DiffCommandLine line = parse({"a", "b", "c", "d", "e", "f", "g"});
    EXPECT_EQ(line.action, DiffCommandLine::Action::usage_error);
    // The number of operands alone does not make a git call. These seven lack its form, so they
    // are treated as plain files and the third is the first one too many.
    EXPECT_EQ(line.error, "extra operand 'c'");
}

struct UsageCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // The arguments after the program name, which parse adds.
    std::vector<const char*> args;
    // The full message, compared exactly, so any change of wording has to be made here too.
    const char* error;
};

// The row with one operand relies on git's variable being unset. The last row puts -U after the
// operands, so options are recognised there as well, and its value is missing because no argument
// follows.
const UsageCase kUsageErrors[] = {
    {"NoOperand", {}, "missing operand (FILE1 and FILE2 are needed)"},
    {"OneOperand", {"a"}, "missing operand (FILE1 and FILE2 are needed)"},
    {"ThreeOperands", {"a", "b", "c"}, "extra operand 'c'"},
    {"StandardInputTwice", {"-", "-"}, "standard input can be only one of the two files"},
    {"ContextNotANumber", {"-U", "x", "a", "b"}, "invalid context length 'x'"},
    {"ContextNegative", {"--unified=-1", "a", "b"}, "invalid context length '-1'"},
    {"ColorUnknown",
     {"--color=sometimes", "a", "b"},
     "invalid argument 'sometimes' for --color (auto, always, never)"},
    {"FormatUnknown", {"--format=text", "a", "b"}, "invalid format 'text' (unified or jsonl)"},
    {"IgnoreUnknown",
     {"--ignore=comment,cdata", "a", "b"},
     "invalid kind 'cdata' for --ignore (comment, pi, doctype, xmldecl, whitespace)"},
    {"KeyWithoutAttribute", {"--key=book", "a", "b"}, "invalid key 'book' (ELEMENT@ATTRIBUTE)"},
    {"KeyWithoutElement", {"--key=@id", "a", "b"}, "invalid key '@id' (ELEMENT@ATTRIBUTE)"},
    {"FallbackUnknown",
     {"--fallback=xml", "a", "b"},
     "invalid argument 'xml' for --fallback (text, none)"},
    {"WordDiffUnknown",
     {"--word-diff=porcelain", "a", "b"},
     "invalid argument 'porcelain' for --word-diff (plain, color, none)"},
    {"IgnoreOrderEmpty", {"--ignore-order=", "a", "b"}, "invalid element '' for --ignore-order"},
    {"UnknownOption", {"--side-by-side", "a", "b"}, "unknown option '--side-by-side'"},
    {"MissingValue", {"a", "b", "-U"}, "option '-U' needs a value"},
};

// Holds no state; it only gives each test its row of the table.
class DiffUsageError : public testing::TestWithParam<UsageCase> {};

TEST_P(DiffUsageError, IsReported) {
    DiffCommandLine line = parse(GetParam().args);
    EXPECT_EQ(line.action, DiffCommandLine::Action::usage_error);
    EXPECT_EQ(line.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiffUsageError, testing::ValuesIn(kUsageErrors),
                         [](const testing::TestParamInfo<UsageCase>& info) {
                             // Uses the row's own name in place of the default index, so a failing
                             // case can be told from the test's name.
                             return std::string(info.param.name);
                         });

TEST(DiffCommandLine, HelpWinsOverVersionAndNeedsNoFiles) {
    // --help wins even when it comes second. Neither action needs files, so the missing operands
    // are not reported as an error.
    EXPECT_EQ(parse({"--version", "--help"}).action, DiffCommandLine::Action::help);
    EXPECT_EQ(parse({"--version"}).action, DiffCommandLine::Action::version);
}

}  // namespace
