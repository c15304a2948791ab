// SPDX-License-Identifier: MIT
// The xmlevmerge command line: options in git merge-file's conventions,
// labels, operands and usage errors.
#include "merge_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns argument lists into a parsed command line and checks the outcome: refused lines by their
// message, accepted ones field by field. Each test goes through this helper, which puts the
// program name first and ends argv with a null pointer that the count leaves out. The name goes in
// before any pointer is taken, since inserting moves the strings and would leave earlier pointers
// dangling.
MergeCommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "xmlevmerge");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return parse_merge_command_line(static_cast<int>(args.size()), argv.data());
}

struct UsageCase {
    std::vector<std::string> args;
    // A part of the message is enough, so its other wording can change without breaking the case.
    std::string error;  // what the message holds
};

class MergeUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(MergeUsage, IsRefusedWithAMessage) {
    MergeCommandLine line = parse(GetParam().args);
    EXPECT_EQ(line.action, MergeCommandLine::Action::usage_error);
    EXPECT_NE(line.error.find(GetParam().error), std::string::npos) << line.error;
}

// Four labels are one more than the three inputs. The two refused keys lack the "@" and the
// element name before it.
const UsageCase kUsageCases[] = {
    {{"a", "b"}, "missing operand"},
    {{"a", "b", "c", "d"}, "extra operand 'd'"},
    {{"-L", "1", "-L", "2", "-L", "3", "-L", "4", "a", "b", "c"}, "too many labels"},
    {{"--marker-size=0", "a", "b", "c"}, "invalid marker size '0'"},
    {{"--marker-size=x7", "a", "b", "c"}, "invalid marker size 'x7'"},
    {{"--marker-size=100000", "a", "b", "c"}, "invalid marker size"},
    {{"--key=book", "a", "b", "c"}, "invalid key 'book'"},
    {{"--key=@id", "a", "b", "c"}, "invalid key"},
    {{"--format=xml", "a", "b", "c"}, "invalid format 'xml'"},
    {{"--unordered=", "a", "b", "c"}, "--unordered needs an element name"},
    {{"--no-such-option", "a", "b", "c"}, "no-such-option"},
};

// Cases are named by index, since test names can't hold the dashes and "=" of the options:
// "--no-such-option" is case10. A case added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, MergeUsage, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(MergeCommandLine, TakesGitMergeFilesOptionsAndOperands) {
    // Three options follow the operands, so parsing must not stop at the first operand. "-L" and
    // "--label=" fill one list, in the order ours, base, theirs.
    MergeCommandLine line =
        parse({"-p", "-q", "--diff3", "--marker-size=10", "-L", "mine", "--label=old", "ours.xml",
               "base.xml", "theirs.xml", "--unordered=deps", "--key=dep@id", "--format=jsonl"});
    ASSERT_EQ(line.action, MergeCommandLine::Action::run) << line.error;
    EXPECT_TRUE(line.to_stdout);
    EXPECT_TRUE(line.quiet);
    EXPECT_TRUE(line.jsonl);
    EXPECT_EQ(line.merge.style, ConflictStyle::diff3);
    EXPECT_EQ(line.merge.marker_size, 10u);
    EXPECT_EQ(line.ours, "ours.xml");
    EXPECT_EQ(line.base, "base.xml");
    EXPECT_EQ(line.theirs, "theirs.xml");
    // Labels given name ours and base; theirs is named by its file.
    EXPECT_EQ(line.merge.labels[0], "mine");
    EXPECT_EQ(line.merge.labels[1], "old");
    EXPECT_EQ(line.merge.labels[2], "theirs.xml");
    // Asserted, not expected: the next line would index an empty vector.
    ASSERT_EQ(line.merge.unordered.size(), 1u);
    EXPECT_EQ(line.merge.unordered[0], "deps");
    ASSERT_EQ(line.merge.keys.size(), 1u);
    EXPECT_EQ(line.merge.keys[0].element, "dep");
    EXPECT_EQ(line.merge.keys[0].attribute, "id");
}

TEST(MergeCommandLine, DefaultsAreGitsOwn) {
    MergeCommandLine line = parse({"o", "b", "t"});
    ASSERT_EQ(line.action, MergeCommandLine::Action::run);
    EXPECT_FALSE(line.to_stdout);
    EXPECT_EQ(line.merge.style, ConflictStyle::merge);
    EXPECT_EQ(line.merge.marker_size, 7u);
    EXPECT_EQ(line.merge.labels[0], "o");
    EXPECT_EQ(line.merge.labels[1], "b");
    EXPECT_EQ(line.merge.labels[2], "t");
}

TEST(MergeCommandLine, HelpWinsOverVersionAndVersionOverRunning) {
    EXPECT_EQ(parse({"--version", "--help"}).action, MergeCommandLine::Action::help);
    EXPECT_EQ(parse({"--version"}).action, MergeCommandLine::Action::version);
    // One operand is too few for a merge, yet the version is still chosen over a usage error.
    EXPECT_EQ(parse({"--zdiff3", "--version", "a"}).action, MergeCommandLine::Action::version);
}

}  // namespace
