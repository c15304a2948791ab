// SPDX-License-Identifier: MIT
#include "merge_command_line.h"

#include <dvexpxml_tools/option_reader.h>

#include <climits>
#include <cstring>

namespace {

// Turns the program's arguments into one MergeCommandLine and holds the help text. The option
// table pairs each spelling with an OptionId, and read_arguments gives that number and the
// option's value to a LineBuilder, which writes them into the line being built. A step that fails
// returns a message and one that succeeds an empty string, so an empty error means that all went
// well. The three files are taken after the options, since the labels not given default to their
// names. An error left at the end turns the action into usage_error.
enum class OptionId {
    stdout_,
    label,
    diff3,
    zdiff3,
    marker_size,
    quiet,
    unordered,
    key,
    format,
    report,
    help,
    version
};

// The last column comes back as the int that the callback casts to OptionId, so a new option needs
// a row here, an enumerator and a case in LineBuilder::apply. The help text is written by hand and
// needs its own entry.
const std::vector<OptionSpec> kOptions = {
    {'p', "stdout", OptionValue::none, int(OptionId::stdout_)},
    {'L', "label", OptionValue::required, int(OptionId::label)},
    {'\0', "diff3", OptionValue::none, int(OptionId::diff3)},
    {'\0', "zdiff3", OptionValue::none, int(OptionId::zdiff3)},
    {'\0', "marker-size", OptionValue::required, int(OptionId::marker_size)},
    {'q', "quiet", OptionValue::none, int(OptionId::quiet)},
    {'\0', "unordered", OptionValue::required, int(OptionId::unordered)},
    {'\0', "key", OptionValue::required, int(OptionId::key)},
    {'\0', "format", OptionValue::required, int(OptionId::format)},
    {'\0', "report", OptionValue::required, int(OptionId::report)},
    {'h', "help", OptionValue::none, int(OptionId::help)},
    {'\0', "version", OptionValue::none, int(OptionId::version)},
};

// Markers longer than this say nothing more and only cost memory.
const long kLongestMarker = 1024;

// A whole decimal number from 1 to kLongestMarker; -1 for anything else.
long parse_marker_size(const char* text) {
    if (*text == '\0') return -1;
    long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Checked at each digit, so value is at most 1024 before it is multiplied and a long row
        // of digits cannot overflow: "1025" goes 1, 10, 102, 1025 and is refused.
        if (value > kLongestMarker) return -1;
    }
    // Zero is left for "0" or "000"; leading zeros are otherwise harmless, "007" gives 7.
    return value == 0 ? -1 : value;
}

// Splits the key at its one '@' and adds it to the line's keys; returns an empty string or the
// error message.
std::string apply_key(MergeCommandLine& line, const std::string& key) {
    std::size_t at = key.find('@');
    // Both names must be there and the '@' must be the only one: "@id", "item@" and "a@b@c" are
    // refused, while "item@id" has at = 4 and gives "item" and "id".
    if (at == std::string::npos || at == 0 || at + 1 == key.size() ||
        key.find('@', at + 1) != std::string::npos) {
        return "invalid key '" + key + "' (ELEMENT@ATTRIBUTE)";
    }
    line.merge.keys.push_back(ElementKey{key.substr(0, at), key.substr(at + 1)});
    return std::string();
}

// Writes options into a line it only refers to, so that line must outlive it. It also counts the
// labels, which the line does not record: a label given as an empty string still counts as given.
class LineBuilder {
public:
    explicit LineBuilder(MergeCommandLine& line) : m_line(line) {}

    // Applies one option and returns an empty string, or the message when its value is refused.
    // Options that set a single field overwrite it, so the last one given wins; labels, keys and
    // unordered elements add up.
    std::string apply(OptionId id, const char* value) {
        switch (id) {
            case OptionId::stdout_:
                m_line.to_stdout = true;
                break;
            case OptionId::label:
                // Tested before the store, as labels has three places: a fourth -L would write
                // past its end.
                if (m_labels == 3) return "too many labels (-L is given at most three times)";
                m_line.merge.labels[m_labels++] = value;
                break;
            case OptionId::diff3:
                // Shares one field with --zdiff3, so the later of the two decides.
                m_line.merge.style = ConflictStyle::diff3;
                break;
            case OptionId::zdiff3:
                m_line.merge.style = ConflictStyle::zdiff3;
                break;
            case OptionId::marker_size: {
                long size = parse_marker_size(value);
                if (size < 0) return "invalid marker size '" + std::string(value) + "'";
                m_line.merge.marker_size = static_cast<std::size_t>(size);
                break;
            }
            case OptionId::quiet:
                m_line.quiet = true;
                break;
            case OptionId::unordered:
                if (*value == '\0') return "--unordered needs an element name";
                m_line.merge.unordered.push_back(value);
                break;
            case OptionId::key:
                return apply_key(m_line, value);
            case OptionId::format:
                if (std::strcmp(value, "jsonl") == 0) {
                    m_line.jsonl = true;
                } else if (std::strcmp(value, "none") == 0) {
                    // Takes back a --format=jsonl given earlier.
                    m_line.jsonl = false;
                } else {
                    return "invalid format '" + std::string(value) + "' (jsonl or none)";
                }
                break;
            case OptionId::report:
                m_line.report_file = value;
                break;
            case OptionId::help:
                m_line.action = MergeCommandLine::Action::help;
                break;
            case OptionId::version:
                // Keeps a help already asked for; as the help case overwrites version, help wins
                // in either order.
                if (m_line.action != MergeCommandLine::Action::help)
                    m_line.action = MergeCommandLine::Action::version;
                break;
        }
        return std::string();
    }

    std::size_t labels() const { return m_labels; }

private:
    MergeCommandLine& m_line;
    // Both the number of labels given and the index of the next one, from 0 to 3.
    std::size_t m_labels = 0;
};

// Sets the three files from the operands, or line.error when there are not exactly three. With one
// -L, labels_given is 1, so labels 1 and 2 become the names of base and theirs.
void take_files(MergeCommandLine& line, const std::vector<std::string>& operands,
                std::size_t labels_given) {
    if (operands.size() != 3) {
        line.error = operands.size() < 3 ? "missing operand (OURS, BASE and THEIRS are needed)"
                                         : "extra operand '" + operands[3] + "'";
        return;
    }
    line.ours = operands[0];
    line.base = operands[1];
    line.theirs = operands[2];
    // Labels not given name the sides by their files.
    for (std::size_t i = labels_given; i < 3; ++i) line.merge.labels[i] = operands[i];
}

}  // namespace

MergeCommandLine parse_merge_command_line(int argc, const char* const* argv) {
    MergeCommandLine line;
    LineBuilder builder(line);
    std::vector<std::string> operands;
    line.error = read_arguments(
        argc, argv, kOptions,
        [&builder](int id, const char* value) {
            return builder.apply(static_cast<OptionId>(id), value);
        },
        operands);
    // Operands are checked only for a run, so --help and --version need no files.
    if (line.error.empty() && line.action == MergeCommandLine::Action::run)
        take_files(line, operands, builder.labels());
    // Comes last to catch errors from the options and from take_files alike; it also overrides a
    // help or version already set.
    if (!line.error.empty()) line.action = MergeCommandLine::Action::usage_error;
    return line;
}

// Returns a string literal, which the caller must not free. The default marker size of 7 repeats
// the one in MergeOptions, so the two change together.
const char* merge_help_text() {
    return "Usage: xmlevmerge [OPTION]... OURS BASE THEIRS\n"
           "Merge into OURS the changes that lead from BASE to THEIRS, three XML\n"
           "documents compared event by event. What neither side changed is kept as\n"
           "OURS wrote it, a change as its side wrote it. Changes that cannot be\n"
           "merged are left as conflicts between markers, as git does.\n"
           "\n"
           "Options:\n"
           "  -p, --stdout              write the result to standard output; OURS is\n"
           "                            left as it is\n"
           "  -L, --label=LABEL         name ours, base and theirs in the markers, in\n"
           "                            that order (up to three times; default: the\n"
           "                            file names)\n"
           "      --diff3               show base's text in each conflict\n"
           "      --zdiff3              as --diff3, with the lines both sides have in\n"
           "                            common moved out of the conflict\n"
           "      --marker-size=N       markers of N characters (default 7)\n"
           "  -q, --quiet               do not warn about conflicts\n"
           "      --unordered=ELEMENT   the order of ELEMENT's children does not matter:\n"
           "                            elements both sides inserted at one place are\n"
           "                            both kept, ours first (may be repeated)\n"
           "      --key=ELEMENT@ATTRIBUTE   ELEMENTs are told apart by ATTRIBUTE: two\n"
           "                            inserted at one place with different values are\n"
           "                            both kept, ours first (may be repeated)\n"
           "      --format=jsonl        report each merged or conflicting region as one\n"
           "                            JSON object on standard error\n"
           "      --report=FILE         write that report to FILE instead\n"
           "  -h, --help                print this help and exit\n"
           "      --version             print the version line and exit\n"
           "\n"
           "As git's merge driver:\n"
           "  git config merge.xmlevents.driver 'xmlevmerge --marker-size=%L %A %O %B'\n"
           "  echo '*.xml merge=xmlevents' >> .gitattributes\n"
           "\n"
           "Exit status:\n"
           "  0    the merge is clean (the result is a well-formed document)\n"
           "  N    N conflicts were left (at most 127)\n"
           "  255  bad usage, a file could not be read or written, or an input is\n"
           "       malformed (then OURS is left as it is)\n";
}
