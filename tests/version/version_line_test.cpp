// SPDX-License-Identifier: MIT
// The version line: the component name padded to 33 columns (never cut), a blank, the
// release, the comment in double quotes when there is one, the build date in parentheses
// and a line feed; the same text from the print and the format function.
#include <dlfcn.h>
#include <dvexpxml/version.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "test_paths.h"

namespace {

constexpr std::size_t kNameWidth = 33;
constexpr std::size_t kDateLength = 24;

using PrintVerid = void (*)();
using SprintfVerid = char* (*)(char*);

struct StampInputs {
    const char* name;
    const char* comment;
};

// In the order of the variants in CMakeLists.txt.
const StampInputs kVariantInputs[] = {
    {"abc", ""},
    {"name_of_exactly_thirty_three_chars", ""},
    {"a_component_name_well_beyond_thirty_three_columns", R"(beta "2" \ x)"},
    {"commented_component", "release candidate"},
};
const char* const kVariantPaths[] = {
    test_paths::version_stamp_variant_0,
    test_paths::version_stamp_variant_1,
    test_paths::version_stamp_variant_2,
    test_paths::version_stamp_variant_3,
};

// What one stamped deliverable offers.
struct Stamp {
    StampInputs inputs;
    PrintVerid print;
    SprintfVerid format;
};

std::string padded(const std::string& name) {
    return name.size() >= kNameWidth ? name : name + std::string(kNameWidth - name.size(), ' ');
}

std::string expected_line(const StampInputs& inputs) {
    std::string line = padded(inputs.name) + " " + STAMP_RELEASE;
    if (inputs.comment[0] != '\0') line += std::string(" \"") + inputs.comment + "\"";
    return line + " (" + STAMP_BUILD_DATE + ")\n";
}

std::string formatted(const Stamp& stamp) {
    char buffer[512];
    std::memset(buffer, 'Z', sizeof buffer);  // a missing NUL shows as trailing Zs
    EXPECT_EQ(stamp.format(buffer), buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string printed(const Stamp& stamp) {
    testing::internal::CaptureStdout();
    stamp.print();
    return testing::internal::GetCapturedStdout();
}

// A date in asctime's layout: "Www Mmm dd hh:mm:ss yyyy", day of month padded with a
// blank, read back and written again by the C library to the same text.
bool is_asctime_date(const std::string& date) {
    if (date.size() != kDateLength) return false;
    std::tm fields{};
    const char* end = strptime(date.c_str(), "%a %b %e %H:%M:%S %Y", &fields);
    if (!end || *end != '\0') return false;
    char again[32];
    return asctime_r(&fields, again) && std::string(again) == date + "\n";
}

class VersionLine : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_module = dlopen(kVariantPaths[GetParam()], RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        m_stamp.inputs = kVariantInputs[GetParam()];
        const std::string name = m_stamp.inputs.name;
        m_stamp.print =
            reinterpret_cast<PrintVerid>(dlsym(m_module, (name + "_print_verid").c_str()));
        m_stamp.format =
            reinterpret_cast<SprintfVerid>(dlsym(m_module, (name + "_sprintf_verid").c_str()));
        ASSERT_NE(m_stamp.print, nullptr);
        ASSERT_NE(m_stamp.format, nullptr);
    }
    void TearDown() override {
        if (m_module) dlclose(m_module);
    }

    void* m_module = nullptr;
    Stamp m_stamp{};
};

TEST_P(VersionLine, IsNamePaddedToColumn33ReleaseCommentDateAndLineFeed) {
    EXPECT_EQ(formatted(m_stamp), expected_line(m_stamp.inputs));
}

TEST_P(VersionLine, PrintWritesTheSameLine) { EXPECT_EQ(printed(m_stamp), formatted(m_stamp)); }

TEST_P(VersionLine, NameIsNeverCutAndOneBlankFollowsThePadding) {
    const std::string line = formatted(m_stamp);
    const std::string name = m_stamp.inputs.name;
    const std::size_t release_column = std::max(name.size(), kNameWidth) + 1;
    EXPECT_EQ(line.compare(0, name.size(), name), 0) << line;
    EXPECT_EQ(line.find_first_not_of(' ', name.size()), release_column) << line;
    EXPECT_EQ(line.compare(release_column, std::strlen(STAMP_RELEASE), STAMP_RELEASE), 0) << line;
}

TEST_P(VersionLine, QuotesAppearOnlyAroundAComment) {
    const std::string line = formatted(m_stamp);
    const std::string comment = m_stamp.inputs.comment;
    if (comment.empty()) {
        EXPECT_EQ(line.find('"'), std::string::npos) << line;
        return;
    }
    const std::string between = std::string(STAMP_RELEASE) + " \"" + comment + "\" (";
    EXPECT_NE(line.find(between), std::string::npos) << line;
}

TEST_P(VersionLine, EndsWithTheDateInParenthesesAndOneLineFeed) {
    const std::string line = formatted(m_stamp);
    ASSERT_GE(line.size(), kDateLength + 4);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(line.substr(line.size() - kDateLength - 4),
              std::string(" (") + STAMP_BUILD_DATE + ")\n");
    EXPECT_TRUE(is_asctime_date(line.substr(line.size() - kDateLength - 2, kDateLength))) << line;
}

// Each case is named after the component name it was stamped with.
INSTANTIATE_TEST_SUITE_P(StampInputs, VersionLine, testing::Range(0, 4),
                         [](const auto& info) { return kVariantInputs[info.param].name; });

TEST(LibraryVersionLine, ReleaseStartsInColumn35AndTheLineFitsItsBuffer) {
    char buffer[LIBDVEXPXML_VERID_BUFFER_SIZE];
    const Stamp library{{"libdvexpxml", ""}, libdvexpxml_print_verid, libdvexpxml_sprintf_verid};
    const std::string line = formatted(library);
    EXPECT_EQ(line, expected_line(library.inputs));
    EXPECT_EQ(line.substr(0, 34), "libdvexpxml                       ");
    EXPECT_EQ(line.compare(34, std::strlen(STAMP_RELEASE), STAMP_RELEASE), 0) << line;
    EXPECT_LT(line.size(), sizeof buffer);
    EXPECT_EQ(libdvexpxml_sprintf_verid(buffer), buffer);
    EXPECT_EQ(std::string(buffer), line);
    EXPECT_EQ(printed(library), line);
}

TEST(BuildDate, IsInAsctimeLayout) {
    EXPECT_TRUE(is_asctime_date(STAMP_BUILD_DATE)) << STAMP_BUILD_DATE;
}

TEST(ReleaseNumber, IsFourDotSeparatedNumbers) {
    unsigned parts[4];
    char rest = 0;
    EXPECT_EQ(std::sscanf(STAMP_RELEASE, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2],
                          &parts[3], &rest),
              4);
}

// A program's stamp functions are in its dynamic symbol table, so a host can look them up
// in the running program.
TEST(ProgramStamp, FunctionsCanBeFoundInTheRunningProgram) {
    Stamp program{{"version_stamp_test_program", ""}, nullptr, nullptr};
    program.print =
        reinterpret_cast<PrintVerid>(dlsym(RTLD_DEFAULT, "version_stamp_test_program_print_verid"));
    program.format = reinterpret_cast<SprintfVerid>(
        dlsym(RTLD_DEFAULT, "version_stamp_test_program_sprintf_verid"));
    ASSERT_NE(program.print, nullptr);
    ASSERT_NE(program.format, nullptr);
    EXPECT_EQ(formatted(program), expected_line(program.inputs));
}

}  // namespace
