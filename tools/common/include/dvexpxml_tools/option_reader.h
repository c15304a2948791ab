// SPDX-License-Identifier: MIT
// The argument conventions the tools share: "-abc" clusters of short options,
// "-c VALUE" and "-cVALUE", "--name VALUE" and "--name=VALUE", options mixed
// with operands, "--" ending the options, "-" an operand.
#ifndef DVEXPXML_TOOLS_OPTION_READER_H
#define DVEXPXML_TOOLS_OPTION_READER_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Whether an option takes a value.
enum class OptionValue {
    none,      // a flag
    required,  // attached or the next argument
    optional   // only attached, as --name=VALUE; -c and --name alone get none
};

// One option of a tool.
struct OptionSpec {
    char short_name;        // '\0': long form only
    const char* long_name;  // without the leading "--"
    OptionValue value;      // whether it takes a value
    int id;                 // the tool's own name for it
};

// Applies one option (value null when it has none); returns the usage error,
// empty when it was fine.
using OptionHandler = std::function<std::string(int id, const char* value)>;

// Reads argv[1..argc-1] against `options`, handing each option to `apply`
// and appending each operand to `operands`. Returns the first usage error
// (reading stops there), empty when every argument was fine.
std::string read_arguments(int argc, const char* const* argv,
                           const std::vector<OptionSpec>& options, const OptionHandler& apply,
                           std::vector<std::string>& operands);

// Reads the value of --fallback, which xmlevents and xmlevdiff share: "text"
// sets `fallback_text`, "none" clears it; returns the usage error for any
// other value, empty when it was fine.
std::string read_fallback_value(const char* value, bool& fallback_text);

#endif  // DVEXPXML_TOOLS_OPTION_READER_H
