// SPDX-License-Identifier: MIT
#include "diff_command_line.h"

#include <dvexpxml_tools/option_reader.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the argument vector into one DiffCommandLine. read_arguments matches arguments against
// kOptions and hands each option's id and value to apply, which writes into the shared
// DiffCommandLine and returns an error text, empty when all is well. Only when there is no error
// and the action is still run does take_files give the collected operands a meaning: an unmerged
// path, git's arguments, or two files. The whitespace rule and the usage_error action come last,
// because they depend on everything set before.
enum class OptionId {
    keep_whitespace,
    encoding,
    encoding1,
    encoding2,
    unified,
    color,
    brief,
    format,
    ignore,
    ignore_attribute_order,
    namespaces,
    key,
    ignore_order,
    word_diff,
    minimal,
    fallback,
    help,
    version
};

// The ids tie this table to the cases in apply, and the OptionValue kinds matter there too: a
// required value is used without a null check, while color and word_diff test for nullptr first.
// Changing a kind from required to optional therefore needs a null test in its case. '\0' stands
// for an option with no short letter.
const std::vector<OptionSpec> kOptions = {
    {'w', "keep-whitespace", OptionValue::none, int(OptionId::keep_whitespace)},
    {'e', "encoding", OptionValue::required, int(OptionId::encoding)},
    {'\0', "encoding1", OptionValue::required, int(OptionId::encoding1)},
    {'\0', "encoding2", OptionValue::required, int(OptionId::encoding2)},
    {'U', "unified", OptionValue::required, int(OptionId::unified)},
    {'\0', "color", OptionValue::optional, int(OptionId::color)},
    {'q', "brief", OptionValue::none, int(OptionId::brief)},
    {'\0', "format", OptionValue::required, int(OptionId::format)},
    {'\0', "ignore", OptionValue::required, int(OptionId::ignore)},
    {'\0', "ignore-attribute-order", OptionValue::none, int(OptionId::ignore_attribute_order)},
    {'\0', "namespaces", OptionValue::none, int(OptionId::namespaces)},
    {'\0', "key", OptionValue::required, int(OptionId::key)},
    {'\0', "ignore-order", OptionValue::required, int(OptionId::ignore_order)},
    {'\0', "word-diff", OptionValue::optional, int(OptionId::word_diff)},
    {'\0', "minimal", OptionValue::none, int(OptionId::minimal)},
    {'\0', "fallback", OptionValue::required, int(OptionId::fallback)},
    {'h', "help", OptionValue::none, int(OptionId::help)},
    {'\0', "version", OptionValue::none, int(OptionId::version)},
};

// One kind that --ignore accepts and the bit it sets in ReadOptions::ignored.
struct NamedKind {
    const char* name;
    unsigned bit;
};

// The error text in apply_ignore and the help text spell these names out again, so a new kind has
// to be added in all three places.
const NamedKind kIgnorable[] = {
    {"comment", kIgnoreComment},       {"pi", kIgnorePi},
    {"doctype", kIgnoreDoctype},       {"xmldecl", kIgnoreXmldecl},
    {"whitespace", kIgnoreWhitespace},
};

// A whole decimal number from 0 to INT_MAX; -1 for anything else.
long parse_count(const char* text) {
    // Without this test an empty string would skip the loop and come back as 0, a valid count.
    if (*text == '\0') return -1;
    long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // Signs and spaces fail here as well, so "+3" and "-3" both give -1, as does "3x".
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Tested after every digit, so an overlong number ends the loop early instead of growing
        // on. With a 32-bit int and a 64-bit long, 2147483647 is accepted and 2147483648 gives -1.
        if (value > INT_MAX) return -1;
    }
    return value;
}

// "comment,pi": each name sets its bit; an unknown one is an error.
std::string apply_ignore(DiffCommandLine& line, const std::string& list) {
    // Start of the current name. For "comment,pi" the first pass finds the comma at 7, takes
    // "comment" and moves start to 8; the second finds no comma, takes "pi" and returns.
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = list.find(',', start);
        std::string name =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const NamedKind& kind : kIgnorable) {
            if (name == kind.name) {
                // Bits are only added, so a repeated kind does no harm and several --ignore
                // options add up.
                line.read.ignored |= kind.bit;
                known = true;
            }
        }
        // An empty name matches no kind, so "", "pi," and "comment,,pi" are errors too. Bits set
        // by earlier names in the list stay set; the returned text is what marks the failure.
        if (!known) {
            return "invalid kind '" + name +
                   "' for --ignore (comment, pi, doctype, xmldecl, whitespace)";
        }
        if (comma == std::string::npos) return std::string();
        start = comma + 1;
    }
}

// Splits the value at its only '@': "item@id" becomes the pair "item" and "id". "item", "@id",
// "item@" and "a@b@c" are all refused, and nothing is added to the keys then.
std::string apply_key(DiffCommandLine& line, const std::string& key) {
    std::size_t at = key.find('@');
    // The npos test has to come first: at + 1 would wrap round to 0 for a missing '@'.
    if (at == std::string::npos || at == 0 || at + 1 == key.size() ||
        key.find('@', at + 1) != std::string::npos) {
        return "invalid key '" + key + "' (ELEMENT@ATTRIBUTE)";
    }
    line.keys.push_back(PathKey{key.substr(0, at), key.substr(at + 1)});
    return std::string();
}

// --word-diff alone is plain, as git's.
std::string apply_word_diff(DiffCommandLine& line, const char* value) {
    // nullptr means the option came without a value, and must be ruled out before strcmp reads it.
    if (value == nullptr || std::strcmp(value, "plain") == 0) {
        line.word_diff = WordDiff::plain;
    } else if (std::strcmp(value, "color") == 0) {
        line.word_diff = WordDiff::color;
    } else if (std::strcmp(value, "none") == 0) {
        line.word_diff = WordDiff::none;
    } else {
        return "invalid argument '" + std::string(value) + "' for --word-diff (plain, color, none)";
    }
    return std::string();
}

// Carries out one option. Single settings are overwritten, so the last use wins, while ignored
// kinds, keys and unordered elements accumulate. Cases that break reach the empty string at the
// end, meaning success; the others return their helper's result directly.
std::string apply(DiffCommandLine& line, OptionId id, const char* value) {
    switch (id) {
        case OptionId::keep_whitespace:
            line.read.keep_whitespace = true;
            break;
        case OptionId::encoding:
            // Sets both sides as well, so order counts: "-e A --encoding1=B" reads the old file as
            // B and the new one as A, but with the two options swapped both are read as A.
            line.read.encoding = line.old_encoding = line.new_encoding = value;
            break;
        case OptionId::encoding1:
            line.old_encoding = value;
            break;
        case OptionId::encoding2:
            line.new_encoding = value;
            break;
        case OptionId::unified: {
            long count = parse_count(value);
            // parse_count gives no negative number but -1, so 0 passes as a valid context and the
            // cast below cannot wrap.
            if (count < 0) return "invalid context length '" + std::string(value) + "'";
            line.context = static_cast<std::size_t>(count);
            break;
        }
        case OptionId::color:
            if (value == nullptr || std::strcmp(value, "auto") == 0) {
                line.color = ColorWhen::automatic;
            } else if (std::strcmp(value, "always") == 0) {
                line.color = ColorWhen::always;
            } else if (std::strcmp(value, "never") == 0) {
                line.color = ColorWhen::never;
            } else {
                return "invalid argument '" + std::string(value) +
                       "' for --color (auto, always, never)";
            }
            break;
        case OptionId::brief:
            line.brief = true;
            break;
        case OptionId::format:
            if (std::strcmp(value, "unified") == 0) {
                line.jsonl = false;
            } else if (std::strcmp(value, "jsonl") == 0) {
                line.jsonl = true;
            } else {
                return "invalid format '" + std::string(value) + "' (unified or jsonl)";
            }
            break;
        case OptionId::ignore:
            return apply_ignore(line, value);
        case OptionId::ignore_attribute_order:
            line.read.ignore_attribute_order = true;
            break;
        case OptionId::namespaces:
            line.read.namespaces = true;
            break;
        case OptionId::key:
            return apply_key(line, value);
        case OptionId::ignore_order:
            if (*value == '\0') return "invalid element '' for --ignore-order";
            // One entry here is enough to make keyed() in diff_run.cpp choose the keyed diff, even
            // without --key.
            line.unordered.push_back(value);
            break;
        case OptionId::word_diff:
            return apply_word_diff(line, value);
        case OptionId::minimal:
            line.minimal = true;
            break;
        case OptionId::fallback:
            return read_fallback_value(value, line.fallback_text);
        case OptionId::help:
            line.action = DiffCommandLine::Action::help;
            break;
        case OptionId::version:
            // Keeps help when it came first; when --version comes first, the help case simply
            // overwrites it. Either order ends in help.
            if (line.action != DiffCommandLine::Action::help)
                line.action = DiffCommandLine::Action::version;
            break;
    }
    return std::string();
}

// git runs its external diff with the path alone for an unmerged path, and
// sets GIT_DIFF_PATH_COUNTER for every path it runs it for.
bool is_unmerged_from_git(const std::vector<std::string>& operands) {
    // Only the variable's presence counts, not its value. Without it a single operand is reported
    // as a missing one by take_files.
    return operands.size() == 1 && std::getenv("GIT_DIFF_PATH_COUNTER") != nullptr;
}

// Gives the operands their meaning by trying three forms in turn. The two git forms must be tried
// before the count is checked, which would turn them away as too few or too many.
void take_files(DiffCommandLine& line, const std::vector<std::string>& operands) {
    if (is_unmerged_from_git(operands)) {
        line.action = DiffCommandLine::Action::unmerged;
        line.from_git = true;
        // old_file and new_file stay empty here, since this action compares nothing.
        line.git.old_side.path = line.git.new_side.path = operands[0];
        return;
    }
    if (read_git_operands(operands, line.git)) {
        line.from_git = true;
        line.old_file = line.git.old_side.file;
        line.new_file = line.git.new_side.file;
        // As git names them; an added or deleted file's missing side is /dev/null.
        line.old_name = line.git.old_side.exists() ? "a/" + line.git.old_side.path : "/dev/null";
        // For an added doc.xml the names become "/dev/null" and "b/doc.xml". They serve only for
        // output; the paths to read are in old_file and new_file.
        line.new_name = line.git.new_side.exists() ? "b/" + line.git.new_side.path : "/dev/null";
        return;
    }
    if (operands.size() != 2) {
        // In the second branch there are at least three operands, so operands[2] exists.
        line.error = operands.size() < 2 ? "missing operand (FILE1 and FILE2 are needed)"
                                         : "extra operand '" + operands[2] + "'";
        return;
    }
    // This catches only the spelling "-" given twice. Two different names for one pipe or terminal
    // pass here and are refused in run_comparison, through input_identity.
    if (operands[0] == "-" && operands[1] == "-") {
        line.error = "standard input can be only one of the two files";
        return;
    }
    line.old_file = line.old_name = operands[0];
    line.new_file = line.new_name = operands[1];
}

// Nothing that can change a document's content is ignored unless asked:
// by default only indentation is; -w compares every byte of text;
// --ignore=whitespace also collapses runs of whitespace inside text.
WhitespaceRule whitespace_rule(const ReadOptions& read) {
    // Tested first, so --ignore=whitespace wins when -w is given as well.
    if ((read.ignored & kIgnoreWhitespace) != 0) return WhitespaceRule::collapsed;
    if (read.keep_whitespace) return WhitespaceRule::parsed;
    return WhitespaceRule::content;
}

}  // namespace

DiffCommandLine parse_diff_command_line(int argc, const char* const* argv) {
    DiffCommandLine line;
    std::vector<std::string> operands;
    line.error = read_arguments(
        argc, argv, kOptions,
        [&line](int id, const char* value) {
            return apply(line, static_cast<OptionId>(id), value);
        },
        operands);
    // Skipped for help and version, so "--help" alone is not reported as lacking its files.
    if (line.error.empty() && line.action == DiffCommandLine::Action::run)
        take_files(line, operands);
    // Worked out after all options are in, since it depends on two of them that may come in either
    // order.
    line.read.whitespace = whitespace_rule(line.read);
    // Comes last so that an error, from the options or from take_files, replaces an action already
    // chosen, help included.
    if (!line.error.empty()) line.action = DiffCommandLine::Action::usage_error;
    return line;
}

// Returns a string literal, which the caller must not free. Its defaults and option list are
// written by hand: "default 3", for one, repeats DiffCommandLine::context, so a change there or in
// kOptions has to be made here too.
const char* diff_help_text() {
    return "Usage: xmlevdiff [OPTION]... FILE1 FILE2\n"
           "Compare two XML documents event by event and print their differences as a\n"
           "unified diff of xmlevents' event lines. FILE1 or FILE2 may be - for\n"
           "standard input. Called with git's seven or nine external-diff arguments,\n"
           "compare the old and the new file and print the diff as git would.\n"
           "\n"
           "Options:\n"
           "  -w, --keep-whitespace     compare every byte of text, whitespace-only text\n"
           "                            included (by default only indentation between\n"
           "                            tags is left out)\n"
           "  -e, --encoding=NAME       decode both inputs as NAME, whatever they declare\n"
           "      --encoding1=NAME      decode FILE1 only as NAME\n"
           "      --encoding2=NAME      decode FILE2 only as NAME\n"
           "  -U, --unified=N           show N events of context (default 3)\n"
           "      --color[=WHEN]        colour the output: auto (on a terminal or git's\n"
           "                            pager), always, never (default auto)\n"
           "  -q, --brief               only say whether the documents differ\n"
           "      --format=FORMAT       'unified' (default) or 'jsonl': one JSON object\n"
           "                            per change\n"
           "      --ignore=KIND[,KIND]  leave out comment, pi, doctype, xmldecl or\n"
           "                            whitespace events; whitespace also compares text\n"
           "                            with runs of whitespace collapsed\n"
           "      --ignore-attribute-order  compare attributes as a set\n"
           "      --namespaces          compare names by namespace and local name\n"
           "      --key=ELEMENT@ATTRIBUTE   pair ELEMENTs among their siblings by\n"
           "                            ATTRIBUTE's value, across reorders, and name them\n"
           "                            so in paths (may be repeated)\n"
           "      --ignore-order=ELEMENT  compare ELEMENT's children as a set (may be\n"
           "                            repeated)\n"
           "      --word-diff[=MODE]    show a changed event as one line with its changed\n"
           "                            words marked: plain ([-old-]{+new+}, the default),\n"
           "                            color, or none\n"
           "      --minimal             always find the fewest changed events, however\n"
           "                            long it takes\n"
           "      --fallback=WHEN       'text': compare a document that is not\n"
           "                            well-formed line by line (always so from git);\n"
           "                            'none' (default): report it, exit 2\n"
           "  -h, --help                print this help and exit\n"
           "      --version             print the version line and exit\n"
           "\n"
           "Exit status:\n"
           "  0  the documents have the same events (and, from git, also when they differ)\n"
           "  1  the documents differ\n"
           "  2  bad usage, a file could not be read, or a document is malformed\n";
}
