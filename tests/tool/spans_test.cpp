// SPDX-License-Identifier: MIT
// --spans: every event line starts with LINE:COLUMN BEGIN-END, the same at
// every piece size; --check-spans: each file rebuilt from its spans, one line
// per file, and the exit status says whether all were rebuilt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_paths.h"
#include "tool_process.h"

namespace {

// Spans count the CR and LF of every line ending, so the 21-byte declaration is followed by a tag
// that begins at 23, not 22.
const char kDoc[] =
    "<?xml version=\"1.0\"?>\r\n<r a='x&amp;y'>\r\n  t &lt; u <e/>\r\n  <!-- c -->\r\n</r>\r\n";

TEST(Spans, EveryEventLineStartsWithItsPositionAndByteSpan) {
    ScratchDir dir;
    // One-byte pieces cut inside every tag, reference and CRLF pair, while 65536 takes the whole
    // document at once; the expected text is the same for all three.
    for (const char* size : {"1", "7", "65536"}) {
        ToolIo io;
        io.stdin_bytes = kDoc;
        ToolRun got = run_xmlevents(dir.path(), {"--spans", "-c", size}, io);
        EXPECT_EQ(got.status, 0) << got.err;
        // The char span 38-51 covers the line break and blanks around the text, but its position,
        // 3:2, is that of the first character that is not blank. `<e/>` yields two events from one
        // tag: the start takes 51-55 and the end gets the empty span 55-55, so no byte is counted
        // twice.
        EXPECT_EQ(got.out,
                  "1:0 0-21 xmldecl version=\"1.0\"\n"
                  "2:0 23-38 start r a=\"x&y\"\n"
                  "3:2 38-51 char \"t &lt; u\"\n"
                  "3:11 51-55 start e\n"
                  "3:11 55-55 end e\n"
                  "4:2 59-69 comment \" c \"\n"
                  "5:0 71-75 end r\n")
            << "pieces of " << size;
    }
}

// A UTF-16 document's spans count its own bytes: twice the ASCII one's.
TEST(Spans, CountTheFilesOwnBytes) {
    ScratchDir dir;
    ToolIo io;
    // Adding a NUL after each ASCII character gives UTF-16LE without a byte order mark. Columns
    // still count characters: "t" is at column 3 but begins at byte 6.
    for (char c : std::string("<r>t</r>")) io.stdin_bytes += {c, '\0'};
    ToolRun got = run_xmlevents(dir.path(), {"--spans"}, io);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, "1:0 0-6 start r\n1:3 6-8 char \"t\"\n1:4 8-16 end r\n");
}

TEST(CheckSpans, RebuildsEveryGoldenDocument) {
    ScratchDir dir;
    for (const char* size : {"1", "7", "65536"}) {
        for (const char* mode : {"-c", "-wc"}) {
            // Here the size is joined to its option, as in "-wc7".
            ToolRun got =
                run_xmlevents(dir.path(), {"--check-spans", std::string(mode) + size,
                                           std::string(test_paths::golden_dir) + "/comments.xml",
                                           std::string(test_paths::golden_dir) + "/utf16le-bom.xml",
                                           std::string(test_paths::golden_dir) + "/latin1.xml"});
            EXPECT_EQ(got.status, 0) << got.err;
            const std::vector<std::string> lines = lines_of(got.out);
            // Stops the test on a wrong count, since the loop below would pass on empty output.
            ASSERT_EQ(lines.size(), 3u) << got.out;
            for (const std::string& line : lines)
                EXPECT_NE(line.find(": the spans rebuild all "), std::string::npos) << line;
        }
    }
}

TEST(CheckSpans, SaysHowFarAMalformedDocumentIsRebuilt) {
    ScratchDir dir;
    ToolIo io;
    io.stdin_bytes = "<r>\n  <a>t</a>\n  <b></c>";
    ToolRun got = run_xmlevents(dir.path(), {"--check-spans", "-"}, io);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "-:3:7: mismatched tag\n");
    // `<b>` ends at byte 20 and is the last event; the mismatched `</c>` after it yields none. The
    // error column, 7, points at the name inside that end tag, which itself starts at column 5.
    EXPECT_EQ(got.out,
              "-: malformed; the spans rebuild its first 20 bytes, up to its last event\n");
}

TEST(CheckSpans, ReportsAFileItCannotReadAndGoesOn) {
    ScratchDir dir;
    dir.write_file("ok.xml", "<r/>\n");
    ToolRun got = run_xmlevents(dir.path(), {"--check-spans", "missing.xml", "ok.xml"});
    // The unreadable file decides the status even though the one after it is rebuilt.
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.err, "xmlevents: missing.xml: No such file or directory\n");
    EXPECT_EQ(got.out, "ok.xml: the spans rebuild all 5 bytes\n");
}

}  // namespace
