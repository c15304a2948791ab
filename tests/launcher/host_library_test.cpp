// SPDX-License-Identifier: MIT
// The stand-in host library: the installation directory it reports (configured, or not
// found), never more than the buffer it is given, always NUL-terminated, never a cut path;
// and its message output and formatting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "norvo.h"

namespace {

constexpr char kVariable[] = "NORVO_INSTALL_DIR";
constexpr char kGuard = 'G';

// Calls host_install_dir with `size` on a buffer with room to spare, filled with guard
// bytes; checks that none past `size` was touched and returns the text written.
std::string install_dir_with_size(unsigned size, int* result = nullptr) {
    std::string buffer(NORVO_INSTALL_DIR_SIZE + 64, kGuard);
    const int returned = host_install_dir(buffer.data(), size);
    if (result) *result = returned;
    const std::size_t room = size != 0 ? size : NORVO_INSTALL_DIR_SIZE;
    EXPECT_EQ(buffer.find_first_not_of(kGuard, room), std::string::npos) << "wrote past " << room;
    const std::size_t end = buffer.find('\0');
    EXPECT_LT(end, room) << "no NUL within " << room;
    return buffer.substr(0, end);
}

class HostInstallDir : public testing::Test {
protected:
    void TearDown() override { unsetenv(kVariable); }
    static void configure(const std::string& value) { setenv(kVariable, value.c_str(), 1); }
};

TEST_F(HostInstallDir, ReportsTheConfiguredDirectory) {
    configure("/opt/host product");
    int result = 0;
    EXPECT_EQ(install_dir_with_size(0, &result), "/opt/host product");
    EXPECT_EQ(result, 17);
}

TEST_F(HostInstallDir, ReportsAnEmptyConfiguredDirectoryAsItIs) {
    configure("");
    EXPECT_EQ(install_dir_with_size(0), "");
}

// Size 0 stands for the host's own buffer of NORVO_INSTALL_DIR_SIZE bytes.
TEST_F(HostInstallDir, SizeZeroMeansTheHostsBufferSize) {
    configure("/" + std::string(NORVO_INSTALL_DIR_SIZE - 2, 'd'));
    EXPECT_EQ(install_dir_with_size(0).size(), NORVO_INSTALL_DIR_SIZE - 1u);
    configure("/" + std::string(NORVO_INSTALL_DIR_SIZE - 1, 'd'));
    int result = 0;
    EXPECT_EQ(install_dir_with_size(0, &result), "");
    EXPECT_EQ(result, -1);
}

TEST_F(HostInstallDir, DirectoryThatDoesNotFitIsNotCut) {
    for (unsigned size : {1u, 2u, 9u, 10u, 11u}) {
        SCOPED_TRACE(size);
        configure("/abcdefgh");  // 9 bytes and its NUL
        EXPECT_EQ(install_dir_with_size(size), size >= 10 ? "/abcdefgh" : "");
    }
}

// This test program does not live in a bin/ directory: there is nothing to report.
TEST_F(HostInstallDir, WithoutConfigurationOutsideABinDirectoryReportsNone) {
    unsetenv(kVariable);
    int result = 0;
    EXPECT_EQ(install_dir_with_size(0, &result), "");
    EXPECT_EQ(result, -1);
}

TEST(HostInstallDirArguments, NullBufferIsRefused) { EXPECT_EQ(host_install_dir(nullptr, 0), -1); }

TEST(HostMessages, FormatAppliesTheFormatToTheArgumentsAfterTheId) {
    char buffer[64];
    EXPECT_EQ(host_format_message(buffer, "%-*s|%s", -1, 6, "ab", "cd"), 9);
    EXPECT_STREQ(buffer, "ab    |cd");
}

TEST(HostMessages, PrintToStreamZeroWritesStandardOutput) {
    testing::internal::CaptureStdout();
    host_print_message(0, "%s %d\n", -1, "line", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "line 7\n");
}

}  // namespace
