// SPDX-License-Identifier: MIT
// What xmlevdiff needs to stand in for git's own diff: git's operands, its
// quoting, its object names, its pager's variable, the standard hunk ranges,
// the shortened paths and the text fallback's judgement of a side.
#include <dvexpxml_tools/output_buffer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blob_hash.h"
#include "git_header.h"
#include "git_operands.h"
#include "git_pager.h"
#include "hunk_header.h"
#include "text_fallback.h"

namespace {

// Calls each helper with fixed input and compares the result with literal text, a flag or a limit
// on length. The operand tests fill one GitFilePair again and again, so each reading has to
// replace what the one before left in the fields checked. Hunk ranges are the exception to plain
// calls: they are written through an OutputBuffer into a string, which range() wraps up for the
// tests.
TEST(GitOperands, SevenNineAndOtherCounts) {
    GitFilePair pair;
    ASSERT_TRUE(read_git_operands({"p.xml", "/tmp/o", "abcd1234", "100644", "p.xml",
                                   "0000000000000000000000000000000000000000", "100755"},
                                  pair));
    EXPECT_EQ(pair.new_side.path, "p.xml");
    EXPECT_EQ(pair.new_side.mode, "100755");
    EXPECT_TRUE(pair.header.empty());

    // With nine operands the eighth is the new path and the ninth the extra header lines, which
    // are stored with a newline added at the end.
    ASSERT_TRUE(read_git_operands(
        {"old.xml", "/tmp/o", "abcd1234", "100644", "new.xml", "abcd1234", "100644", "new.xml",
         "similarity index 100%\nrename from old.xml\nrename to new.xml"},
        pair));
    EXPECT_EQ(pair.old_side.path, "old.xml");
    EXPECT_EQ(pair.new_side.path, "new.xml");
    EXPECT_EQ(pair.header, "similarity index 100%\nrename from old.xml\nrename to new.xml\n");

    // A deleted file: the new side is /dev/null with "." for its object name and mode, and such a
    // side counts as not existing.
    ASSERT_TRUE(read_git_operands(
        {"gone.xml", "/tmp/o", "abcd1234", "100644", "/dev/null", ".", "."}, pair));
    EXPECT_TRUE(pair.old_side.exists());
    EXPECT_FALSE(pair.new_side.exists());

    // Rejected in turn: two operands, six, an object name that is not hexadecimal, a mode of three
    // digits, and ten operands.
    for (const std::vector<std::string>& operands : std::vector<std::vector<std::string>>{
             {"a.xml", "b.xml"},
             {"p", "o", "abcd", "100644", "n", "abcd"},
             {"p", "o", "not-hex", "100644", "n", "abcd", "100644"},
             {"p", "o", "abcd", "644", "n", "abcd", "100644"},
             {"p", "o", "abcd", "100644", "n", "abcd", "100644", "q", "h", "extra"}}) {
        EXPECT_FALSE(read_git_operands(operands, pair)) << operands.size();
    }
}

TEST(GitHeader, QuotesPathsAsGit) {
    struct Case {
        const char* name;
        const char* quoted;
    };
    // A space alone brings no quotes. Bytes outside ASCII become three octal digits each: 0xC3 is
    // 303 and 0xA4 is 244.
    for (const Case& c : std::vector<Case>{{"a/plain.xml", "a/plain.xml"},
                                           {"a/with space.xml", "a/with space.xml"},
                                           {"a/\xc3\xa4.xml", "\"a/\\303\\244.xml\""},
                                           {"a/q\"b\\.xml", "\"a/q\\\"b\\\\.xml\""},
                                           {"a/t\tn\n.xml", "\"a/t\\tn\\n.xml\""}}) {
        EXPECT_EQ(git_quoted(c.name), c.quoted) << c.name;
    }
    // On a file line a name with a space is followed by a tab, which marks where the name ends.
    EXPECT_EQ(git_file_line_name("a/with space.xml"), "a/with space.xml\t");
    EXPECT_EQ(git_file_line_name("a/plain.xml"), "a/plain.xml");
}

// Object names as `git hash-object` gives them.
TEST(GitHeader, BlobNames) {
    EXPECT_EQ(git_blob_name(""), "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391");
    EXPECT_EQ(git_blob_name("<z/>\n"), "ecf668573bcec0933e7a3500e9629d2f5e3e4887");
    // Longer than one 64-byte block, and 56 bytes with its prefix (padding
    // then needs a block of its own).
    EXPECT_EQ(git_blob_name(std::string(100, 'x')), "f6be7cae2045aac11912ea642bf7f9d5d261f63b");
    // The prefix "blob 48" with its NUL takes 8 bytes, so 56 are hashed. SHA-1 padding adds at
    // least one byte and an 8-byte length, 65 in all, just over one block.
    EXPECT_EQ(git_blob_name(std::string(48, 'y')), "16311af144d258ad0bbf6758820e54c6392d343f");
}

// A null pointer, as getenv() gives for an unset variable, counts as off.
TEST(GitPager, ReadsTheVariableAsGitReadsABoolean) {
    EXPECT_FALSE(git_pager_in_use(nullptr));
    for (const char* on : {"true", "TRUE", "yes", "on", "1", "2"})
        EXPECT_TRUE(git_pager_in_use(on)) << on;
    // A word that is no boolean, such as "maybe", is taken as off and not reported as an error.
    for (const char* off : {"", "false", "no", "off", "0", "maybe"})
        EXPECT_FALSE(git_pager_in_use(off)) << off;
}

std::string range(std::size_t begin, std::size_t end) {
    std::string text;
    StringSink sink(text);
    {
        // The inner block ends the buffer's life before `text` is returned; bytes it still held
        // back at that point would be lacking from the result.
        OutputBuffer out(sink);
        write_hunk_range(out, begin, end);
    }
    return text;
}

// The half-open range counted from 0 becomes a first line counted from 1 and a count: 4 to 9 gives
// "5,5". A count of one is left out, and an empty range names the line before it, so 4 to 4 gives
// "4,0".
TEST(HunkHeader, RangesAsDiffWritesThem) {
    EXPECT_EQ(range(0, 0), "0,0");
    EXPECT_EQ(range(4, 4), "4,0");
    EXPECT_EQ(range(4, 5), "5");
    EXPECT_EQ(range(4, 9), "5,5");
}

TEST(HunkHeader, LongPathsShortenedInTheMiddle) {
    EXPECT_EQ(shortened_path("/a/b/c", 160), "/a/b/c");
    std::string path;
    // Ten steps of 6 bytes and ninety of 7 make 690 bytes, far over the limit of 80.
    for (int i = 0; i < 100; ++i) path += "/step" + std::to_string(i);
    std::string shown = shortened_path(path, 80);
    EXPECT_LE(shown.size(), 80u);
    EXPECT_EQ(shown.compare(0, 12, "/step0/step1"), 0) << shown;
    EXPECT_NE(shown.find("/.../"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 7), "/step99") << shown;
    // One long step: cut between characters, never inside one.
    std::string wide = "/";
    // One slash and 100 two-byte characters make 201 bytes with no further slash to cut at.
    for (int i = 0; i < 100; ++i) wide += "\xc3\xa4";
    shown = shortened_path(wide, 41);
    EXPECT_LE(shown.size(), 41u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        bool lead = shown[i] == '\xc3', trail = shown[i] == '\xa4';
        if (lead) {
            EXPECT_TRUE(i + 1 < shown.size() && shown[i + 1] == '\xa4') << shown;
        }
        if (trail) {
            EXPECT_TRUE(i > 0 && shown[i - 1] == '\xc3') << shown;
        }
    }
}

TEST(TextFallback, JudgesASide) {
    // The three markers count when each starts a line and they come in this order; the cases below
    // break one condition at a time.
    EXPECT_TRUE(has_conflict_markers("<r>\n<<<<<<< HEAD\na\n=======\nb\n>>>>>>> other\n</r>\n"));
    EXPECT_TRUE(has_conflict_markers("<<<<<<<\n=======\n>>>>>>>"));
    EXPECT_FALSE(has_conflict_markers("<r>\n=======\n</r>\n"));
    EXPECT_FALSE(has_conflict_markers("x <<<<<<< HEAD\n=======\n>>>>>>> o\n"));
    EXPECT_FALSE(has_conflict_markers(">>>>>>> o\n=======\n<<<<<<< HEAD\n"));
    EXPECT_TRUE(looks_binary(std::string("PK\x03\x04\0\0", 6)));
    EXPECT_FALSE(looks_binary("<r/>"));
    // The NUL is at offset 8000, just past the first 8000 bytes, and no longer makes the text
    // binary.
    EXPECT_FALSE(looks_binary(std::string(8000, 'x') + '\0'));
}

}  // namespace
