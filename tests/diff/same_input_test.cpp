// SPDX-License-Identifier: MIT
// FILE1 and FILE2 naming one input: one file by two paths is read once and
// equal to itself; one pipe is refused rather than split between the two
// readers (which gave random errors at random places).
#include <dvexpxml_test/scratch_dir.h>
#include <dvexpxml_tools/output_buffer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "diff_command_line.h"
#include "diff_run.h"

namespace {

using dvexpxml_test::ScratchDir;

// What one run leaves behind: its exit status, and the text it wrote to each of the two channels.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the comparison in-process. The arguments come without a program name, which is put in front
// as argv[0]; the strings they point to must outlive the call.
Outcome compare(std::vector<const char*> args) {
    args.insert(args.begin(), "xmlevdiff");
    DiffCommandLine line = parse_diff_command_line(static_cast<int>(args.size()), args.data());
    EXPECT_EQ(line.action, DiffCommandLine::Action::run) << line.error;
    Outcome outcome;
    std::FILE* errors = std::tmpfile();
    {
        // The inner scope destroys the buffer and then the sink before outcome is returned, while
        // the string they write to still exists.
        StringSink sink(outcome.out);
        OutputBuffer out(sink);
        outcome.status = run_comparison(line, out, errors, false);
    }
    // Writing left the position at the end of the file; going back to the start is also what
    // allows a switch from writing to reading.
    std::rewind(errors);
    char piece[256];
    while (std::fgets(piece, sizeof piece, errors) != nullptr) outcome.err += piece;
    std::fclose(errors);
    return outcome;
}

// Runs `body` with standard input reading a pipe that holds `bytes`.
template <typename Body>
void with_piped_input(const std::string& bytes, Body body) {
    int saved = ::dup(STDIN_FILENO);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Nothing reads the pipe yet, so the bytes must fit in its capacity or this write would block.
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    body();
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
}

TEST(SameInput, OneFileByTwoPathsIsEqualToItself) {
    ScratchDir dir;
    dir.write_file("doc.xml", "<r><e>x</e></r>");
    dir.make_symlink("doc.xml", "link.xml");
    std::string file = dir.at("doc.xml"), link = dir.at("link.xml");
    Outcome outcome = compare({file.c_str(), link.c_str()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

TEST(SameInput, OneMalformedFileTwiceIsStillReported) {
    ScratchDir dir;
    dir.write_file("doc.xml", "<r><e>x</r>");
    std::string file = dir.at("doc.xml");
    Outcome outcome = compare({file.c_str(), file.c_str()});
    EXPECT_EQ(outcome.status, 2);
    // Columns count from 0: in <r><e>x</r> the closing tag starts at 7 and its name at 9.
    EXPECT_EQ(outcome.err, file + ":1:9: mismatched tag\n");
}

TEST(SameInput, OnePipeTwiceIsRefused) {
    // The second pair spells the same pipe in two ways, so comparing the names alone would not
    // catch it.
    const char* const pairs[][2] = {{"/dev/stdin", "/dev/stdin"}, {"-", "/dev/stdin"}};
    for (const auto& pair : pairs) {
        with_piped_input("<r>x</r>", [&] {
            Outcome outcome = compare({pair[0], pair[1]});
            EXPECT_EQ(outcome.status, 2) << pair[0];
            EXPECT_EQ(outcome.err, std::string("xmlevdiff: ") + pair[0] + " and " + pair[1] +
                                       " are one pipe or terminal, which can be read only once\n");
        });
    }
}

TEST(SameInput, GitsSidesOnOnePipeAreRefused) {
    with_piped_input("<r>x</r>", [&] {
        // Git's seven arguments for an external diff: path, then file, hash and mode for each
        // side. Both files are "-".
        Outcome outcome =
            compare({"doc.xml", "-", "1234abcd", "100644", "-", "5678abcd", "100644"});
        EXPECT_EQ(outcome.status, 2);
    });
}

}  // namespace
