// SPDX-License-Identifier: MIT
// The build date of the stamps (cmake/DvexpxmlBuildDate.cmake) has asctime's layout, in UTC, and
// comes from SOURCE_DATE_EPOCH when that is set, so a rebuild gives the same stamps.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "dvexpxml_test/child_process.h"
#include "dvexpxml_test/scratch_dir.h"
#include "test_paths.h"

namespace {

using dvexpxml_test::ChildSpec;
using dvexpxml_test::file_bytes;
using dvexpxml_test::ScratchDir;

// The date the script prints (on standard error, as CMake's message() does, or
// standard output) with SOURCE_DATE_EPOCH set to `epoch`.
std::string script_date(const std::string& epoch) {
    ScratchDir capture("dvexpxml-build-date");
    ChildSpec spec;
    spec.argv = {test_paths::cmake, "-P", test_paths::build_date_script};
    spec.environment = dvexpxml_test::environment_without({"SOURCE_DATE_EPOCH="});
    spec.environment->push_back("SOURCE_DATE_EPOCH=" + epoch);
    spec.stdout_path = capture.at("stdout");
    spec.stderr_path = capture.at("stderr");
    const dvexpxml_test::ChildEnd end = dvexpxml_test::run_child(spec);
    std::string output = file_bytes(spec.stdout_path) + file_bytes(spec.stderr_path);
    if (!end.exited || end.code != 0) return "(cmake -P failed) " + output;
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

std::string asctime_in_utc(std::time_t seconds) {
    std::tm fields{};
    char text[32];
    gmtime_r(&seconds, &fields);
    asctime_r(&fields, text);
    return std::string(text, 24);  // without asctime's line feed
}

TEST(BuildDateScript, FollowsSourceDateEpochInAsctimeLayout) {
    const std::time_t epochs[] = {
        0,           // Thu Jan  1 00:00:00 1970
        1000000000,  // single-digit day, padded with a blank
        951782400,   // 29 February 2000
        1700000000,  // two-digit day
        1766361599,  // last second of a day
        4102444799,  // Thu Dec 31 23:59:59 2099
    };
    for (const std::time_t epoch : epochs) {
        SCOPED_TRACE(epoch);
        EXPECT_EQ(script_date(std::to_string(epoch)), asctime_in_utc(epoch));
    }
}

TEST(BuildDateScript, KnownDates) {
    EXPECT_EQ(script_date("0"), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(script_date("1000000000"), "Sun Sep  9 01:46:40 2001");
}

}  // namespace
