// SPDX-License-Identifier: MIT
// Random argument vectors (any bytes but NUL, any lengths, empty arguments, many or none)
// reach the tool byte for byte and in order. The seed is fixed so a failure repeats; set
// DVEXPXML_LAUNCHER_FUZZ_SEED to explore others.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "launcher_process.h"

namespace {

constexpr unsigned kDefaultSeed = 20261222;
constexpr int kRounds = 120;
constexpr int kMostArguments = 48;

unsigned fuzz_seed() {
    const char* text = std::getenv("DVEXPXML_LAUNCHER_FUZZ_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

class ArgumentGenerator {
public:
    explicit ArgumentGenerator(unsigned seed) : m_random(seed) {}

    std::vector<std::string> vector() {
        std::vector<std::string> arguments(pick(0, kMostArguments));
        for (std::string& argument : arguments) argument = one_argument();
        return arguments;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Mostly short, sometimes empty, now and then long.
    std::size_t argument_length() {
        const int kind = pick(0, 19);
        if (kind == 0) return 0;
        if (kind == 1) return static_cast<std::size_t>(pick(256, 8192));
        return static_cast<std::size_t>(pick(1, 24));
    }

    // Half the time from the characters shells and parsers treat specially.
    char one_byte() {
        static const std::string kSpecial = " \t\n\"'\\$`;&|<>(){}[]*?~#!=%-";
        if (pick(0, 1) == 0)
            return kSpecial[static_cast<std::size_t>(
                pick(0, static_cast<int>(kSpecial.size()) - 1))];
        return static_cast<char>(pick(1, 255));
    }

    std::string one_argument() {
        std::string argument(argument_length(), '\0');
        for (char& byte : argument) byte = one_byte();
        return argument;
    }

    std::mt19937 m_random;
};

class LauncherArgumentFuzz : public testing::TestWithParam<LauncherUnderTest> {};

TEST_P(LauncherArgumentFuzz, RandomArgumentVectorsArriveUnchanged) {
    const unsigned seed = fuzz_seed();
    SCOPED_TRACE("DVEXPXML_LAUNCHER_FUZZ_SEED=" + std::to_string(seed));
    ArgumentGenerator generator(seed);
    ScratchDir install;
    install_fake_tool(install.path());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const LaunchOptions options =
            launch_options(GetParam(), install.path(), generator.vector());
        const LaunchOutcome outcome = run_launcher(options);
        ASSERT_EQ(outcome.status, 0);
        ASSERT_TRUE(outcome.tool_arguments.has_value());
        ASSERT_EQ(*outcome.tool_arguments,
                  expected_tool_arguments(GetParam(), install.path(), options.arguments));
    }
}

INSTANTIATE_TEST_SUITE_P(Launchers, LauncherArgumentFuzz, testing::ValuesIn(kLaunchersUnderTest),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
