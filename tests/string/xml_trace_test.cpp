// SPDX-License-Identifier: MIT
// XMLtrace, the trace hook: silent whatever its format and arguments.
#include <dvexpxml/xml_string.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XMLtrace, WritesNothing) {
    char plain[] = "plain text\n";
    char conversions[] = "%d %f %s %x %q [%%]\n";
    char trailing_percent[] = "end %";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    XMLtrace(plain);
    XMLtrace(conversions, 1, 2.5, "text", 255);
    XMLtrace(trailing_percent);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

}  // namespace
