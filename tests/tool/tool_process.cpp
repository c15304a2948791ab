// SPDX-License-Identifier: MIT
#include "tool_process.h"

#include <sstream>

#include "dvexpxml_test/child_process.h"
#include "test_paths.h"

// Empty text gives no lines, and a final line feed adds no empty line after it: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ToolRun run_xmlevents(const std::string& cwd, const std::vector<std::string>& args,
                      const ToolIo& io) {
    // Keeps the captured streams out of `cwd`, where the test's own documents are.
    ScratchDir capture("xmlevents-test");
    dvexpxml_test::ChildSpec spec;
    spec.argv = {test_paths::xmlevents};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.working_dir = cwd;
    // A set `stdin_stream` wins: `stdin_bytes` is then ignored.
    spec.stdin_pipe = static_cast<bool>(io.stdin_stream);
    if (!spec.stdin_pipe) {
        capture.write_file("stdin", io.stdin_bytes);
        spec.stdin_path = capture.at("stdin");
    }
    spec.stdout_path = io.stdout_path.empty() ? capture.at("stdout") : io.stdout_path;
    spec.stderr_path = capture.at("stderr");

    dvexpxml_test::ChildProcess child(spec);
    // Feeding has to come before the wait, because the child may not end until its input does. Its
    // output goes to files, so it cannot stall on a full output pipe meanwhile.
    if (spec.stdin_pipe) child.feed_stdin(io.stdin_stream);
    const dvexpxml_test::ChildEnd end = child.wait();

    ToolRun run;
    run.status = end.shell_status();
    run.max_rss_kib = end.max_rss_kib;
    // Read only after the child has ended, when its output is complete.
    if (io.stdout_path.empty()) run.out = dvexpxml_test::file_bytes(spec.stdout_path);
    run.err = dvexpxml_test::file_bytes(spec.stderr_path);
    return run;
}
