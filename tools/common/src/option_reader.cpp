// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/option_reader.h>

#include <cstring>

namespace {

// Walks the arguments; `m_index` is the argument being read.
class ArgumentReader {
public:
    ArgumentReader(int argc, const char* const* argv, const std::vector<OptionSpec>& options,
                   const OptionHandler& apply, std::vector<std::string>& operands)
        : m_argc(argc), m_argv(argv), m_options(options), m_apply(apply), m_operands(operands) {}

    // Returns the first error, or an empty string on success. Operands stored and options applied
    // before the error stay in effect.
    std::string read() {
        bool options_ended = false;
        // The loop starts after argv[0]. An option that takes the next argument as its value
        // advances m_index itself, so the loop then steps past that value.
        for (m_index = 1; m_index < m_argc && m_error.empty(); ++m_index) {
            const char* arg = m_argv[m_index];
            // A lone "-" is an operand, and so is every argument after "--", even one that starts
            // with a dash.
            if (options_ended || arg[0] != '-' || arg[1] == '\0') {
                m_operands.push_back(arg);
            } else if (std::strcmp(arg, "--") == 0) {
                options_ended = true;
            } else if (arg[1] == '-') {
                read_long(arg + 2);
            } else {
                read_short_cluster(arg + 1);
            }
        }
        return m_error;
    }

private:
    const OptionSpec* find_long(const std::string& name) const {
        for (const OptionSpec& spec : m_options) {
            if (name == spec.long_name) return &spec;
        }
        return nullptr;
    }

    const OptionSpec* find_short(char name) const {
        for (const OptionSpec& spec : m_options) {
            // A spec with '\0' as its short name has only a long form and must not match.
            if (spec.short_name != '\0' && spec.short_name == name) return &spec;
        }
        return nullptr;
    }

    // "--name" or "--name=value"; a required value may also be the next argument.
    void read_long(const char* text) {
        // Split at the first '=', so "--name=a=b" gives the value "a=b", and "--name=" gives an
        // empty value rather than a null one.
        const char* equals = std::strchr(text, '=');
        std::string name = equals ? std::string(text, equals) : std::string(text);
        const OptionSpec* spec = find_long(name);
        if (spec == nullptr) return fail("unknown option '--" + name + "'");
        if (spec->value == OptionValue::none) {
            if (equals) return fail("option '--" + name + "' takes no value");
            return set(*spec, nullptr);
        }
        if (equals) return set(*spec, equals + 1);
        // An optional value counts only when joined by '='; in "--name x", x is left to be read as
        // an argument of its own.
        if (spec->value == OptionValue::optional) return set(*spec, nullptr);
        if (m_index + 1 >= m_argc) return fail("option '--" + name + "' needs a value");
        set(*spec, m_argv[++m_index]);
    }

    // "-wc7", "-c 7": flags in a row, a value option taking the rest or the next argument.
    void read_short_cluster(const char* text) {
        // With w a flag and c requiring a value, "-wc7" sets w with a null value, then c with "7",
        // and the cluster ends there.
        for (const char* p = text; *p != '\0'; ++p) {
            const OptionSpec* spec = find_short(*p);
            if (spec == nullptr) return fail(std::string("unknown option '-") + *p + "'");
            // An option with an optional value gets null here too: the characters after it are
            // read as more options.
            if (spec->value != OptionValue::required) {
                set(*spec, nullptr);
                // Without this check the later flags of the cluster would still be applied after
                // the handler refused one.
                if (!m_error.empty()) return;
                continue;
            }
            if (p[1] != '\0') return set(*spec, p + 1);
            if (m_index + 1 >= m_argc) {
                return fail(std::string("option '-") + *p + "' needs a value");
            }
            return set(*spec, m_argv[++m_index]);
        }
    }

    // The handler's result is the error text. An empty one leaves m_error empty, so reading goes
    // on.
    void set(const OptionSpec& spec, const char* value) { fail(m_apply(spec.id, value)); }

    void fail(const std::string& error) {
        if (m_error.empty()) m_error = error;
    }

    int m_argc;
    const char* const* m_argv;
    const std::vector<OptionSpec>& m_options;
    const OptionHandler& m_apply;
    std::vector<std::string>& m_operands;
    int m_index = 1;
    std::string m_error;
};

}  // namespace

std::string read_arguments(int argc, const char* const* argv,
                           const std::vector<OptionSpec>& options, const OptionHandler& apply,
                           std::vector<std::string>& operands) {
    return ArgumentReader(argc, argv, options, apply, operands).read();
}

// On an invalid value `fallback_text` keeps what it held and the error text is returned.
std::string read_fallback_value(const char* value, bool& fallback_text) {
    if (std::strcmp(value, "text") == 0) {
        fallback_text = true;
    } else if (std::strcmp(value, "none") == 0) {
        fallback_text = false;
    } else {
        return "invalid argument '" + std::string(value) + "' for --fallback (text, none)";
    }
    return {};
}
