// SPDX-License-Identifier: MIT
#include "text_fallback.h"

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/event_pool.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hunk_header.h"

namespace {

// Compares two byte strings line by line and writes a unified diff, a one-line binary notice or
// nothing. write_text_diff drives it: equal or binary contents leave early, otherwise split_lines
// turns each side into ids, diff_events flags the changed ones, change_blocks makes blocks of the
// flags, group gathers these into hunks and TextDiffWriter prints them. Both sides must be
// interned in the same EventPool, because lines are compared by id alone. has_conflict_markers
// stands apart from that path.
const char kBold[] = "\033[1m";
const char kCyan[] = "\033[36m";
const char kRed[] = "\033[31m";
const char kGreen[] = "\033[32m";
const char kReset[] = "\033[m";

// git looks this far for a NUL.
const std::size_t kBinaryProbe = 8000;

const char kNoNewline[] = "\\ No newline at end of file\n";

// One text's lines: where each begins, and its id in the shared pool.
struct Lines {
    // A reference, so the text has to outlive this struct; data() points straight into it.
    const std::string& bytes;
    // For "a\nb" this holds 0, 2, 3: line i runs from starts[i] to starts[i + 1], the last line
    // included.
    std::vector<std::size_t> starts;  // one more than lines: the end
    std::vector<EventId> ids;

    std::size_t size() const { return ids.size(); }
    // Line `i` with its LF, if it has one.
    const char* data(std::size_t i) const { return bytes.data() + starts[i]; }
    std::size_t length(std::size_t i) const { return starts[i + 1] - starts[i]; }
    // Looks at the byte before the next start, which exists because split_lines makes no line of
    // length 0.
    bool ends_in_newline(std::size_t i) const { return bytes[starts[i + 1] - 1] == '\n'; }
};

// Splits `bytes` into lines and interns each (LF included, so that a last
// line without one differs from the same line with one).
Lines split_lines(const std::string& bytes, EventPool& pool, std::uint8_t side) {
    Lines lines{bytes, {}, {}};
    std::string record;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        // Every record starts with the same kind byte, so the text after it alone decides whether
        // two lines share an id.
        record.assign(1, static_cast<char>(EventKind::character_data));
        record.append(bytes, start, end - start);
        lines.starts.push_back(start);
        lines.ids.push_back(pool.intern(record.data(), record.size(), side));
        start = end;
    }
    lines.starts.push_back(bytes.size());
    return lines;
}

struct TextHunk {
    std::size_t old_begin, old_end, new_begin, new_end;  // lines shown
    std::size_t first_block, end_block;                  // blocks [first, end)
};

// Blocks join one hunk when at most twice the context lies unchanged between them, as their
// context lines would then touch or overlap. With context 3, a block ending at 10 and one starting
// at 16 share a hunk, while a start at 17 opens a new one. `n` and `m` are the line counts of the
// old and new text.
std::vector<TextHunk> group(const std::vector<ChangeBlock>& blocks, std::size_t n, std::size_t m,
                            std::size_t context) {
    std::vector<TextHunk> hunks;
    for (std::size_t k = 0; k < blocks.size();) {
        std::size_t end = k + 1;
        while (end < blocks.size() &&
               blocks[end].old_begin - blocks[end - 1].old_end <= 2 * context)
            ++end;
        // Unchanged lines pair up one to one, so the same count comes off both sides. A change at
        // index 1 gets one line before it, whatever the context.
        std::size_t before = std::min(context, blocks[k].old_begin);
        std::size_t after =
            std::min({context, n - blocks[end - 1].old_end, m - blocks[end - 1].new_end});
        hunks.push_back(TextHunk{blocks[k].old_begin - before, blocks[end - 1].old_end + after,
                                 blocks[k].new_begin - before, blocks[end - 1].new_end + after, k,
                                 end});
        k = end;
    }
    return hunks;
}

class TextDiffWriter {
public:
    TextDiffWriter(OutputBuffer& out, bool color) : m_out(out), m_color(color) {}

    void name_line(const char* marker, const std::string& name) {
        if (m_color) m_out.append(kBold);
        m_out.append(marker);
        m_out.append(name.data(), name.size());
        if (m_color) m_out.append(kReset);
        m_out.put('\n');
    }

    void hunk(const TextHunk& hunk, const std::vector<ChangeBlock>& blocks, const Lines& a,
              const Lines& b) {
        if (m_color) m_out.append(kCyan);
        m_out.append("@@ -", 4);
        write_hunk_range(m_out, hunk.old_begin, hunk.old_end);
        m_out.append(" +", 2);
        write_hunk_range(m_out, hunk.new_begin, hunk.new_end);
        m_out.append(" @@", 3);
        if (m_color) m_out.append(kReset);
        m_out.put('\n');
        // `i` walks the old lines through the whole hunk, as context up to a block and then as its
        // removed lines; only added lines come from `b`.
        std::size_t i = hunk.old_begin;
        for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k) {
            for (; i < blocks[k].old_begin; ++i) line(' ', nullptr, a, i);
            for (; i < blocks[k].old_end; ++i) line('-', kRed, a, i);
            for (std::size_t j = blocks[k].new_begin; j < blocks[k].new_end; ++j)
                line('+', kGreen, b, j);
        }
        for (; i < hunk.old_end; ++i) line(' ', nullptr, a, i);
    }

private:
    void line(char marker, const char* color, const Lines& lines, std::size_t i) {
        bool colored = m_color && color != nullptr;
        if (colored) m_out.append(color);
        m_out.put(marker);
        // The LF is held back so that the colour reset lands before it. A last line without one
        // still gets an LF, then the notice on its own line.
        bool newline = lines.ends_in_newline(i);
        m_out.append(lines.data(i), lines.length(i) - (newline ? 1 : 0));
        if (colored) m_out.append(kReset);
        m_out.put('\n');
        if (!newline) m_out.append(kNoNewline);
    }

    OutputBuffer& m_out;
    bool m_color;
};

bool write_binary_notice(OutputBuffer& out, const TextDiffInput& input) {
    std::string text =
        "Binary files " + input.old_binary_name + " and " + input.new_binary_name + " differ\n";
    out.append(text.data(), text.size());
    return true;
}

}  // namespace

bool looks_binary(const std::string& bytes) {
    return std::memchr(bytes.data(), '\0', std::min(bytes.size(), kBinaryProbe)) != nullptr;
}

// `found` is also the index of the marker looked for next, so one out of turn is passed over.
// After the seven characters must come a space, CR, LF or the end of the text: a line of eight "="
// does not count.
bool has_conflict_markers(const std::string& bytes) {
    static const char* const kMarkers[] = {"<<<<<<<", "=======", ">>>>>>>"};
    std::size_t found = 0;
    for (std::size_t start = 0; start < bytes.size() && found < 3;) {
        if (bytes.compare(start, 7, kMarkers[found]) == 0) {
            char next = start + 7 < bytes.size() ? bytes[start + 7] : '\n';
            if (next == ' ' || next == '\n' || next == '\r') ++found;
        }
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return found == 3;
}

bool write_text_diff(OutputBuffer& out, const TextDiffInput& input) {
    // Tested before the binary check, so two equal binary files give no notice.
    if (input.old_bytes == input.new_bytes) return false;
    if (looks_binary(input.old_bytes) || looks_binary(input.new_bytes))
        return write_binary_notice(out, input);
    EventPool pool;
    Lines a = split_lines(input.old_bytes, pool, kSideOld);
    Lines b = split_lines(input.new_bytes, pool, kSideNew);
    // The predicate tells the search which ids occur on both sides; a line found on one side alone
    // can have no partner.
    ChangeFlags flags = diff_events(
        a.ids.data(), a.size(), b.ids.data(), b.size(),
        [&pool](EventId id) { return pool.sides(id) == (kSideOld | kSideNew); },
        input.minimal ? DiffSearch::shortest : DiffSearch::bounded);
    std::vector<ChangeBlock> blocks = change_blocks(flags);
    TextDiffWriter writer(out, input.color);
    writer.name_line("--- ", input.old_name);
    writer.name_line("+++ ", input.new_name);
    for (const TextHunk& hunk : group(blocks, a.size(), b.size(), input.context))
        writer.hunk(hunk, blocks, a, b);
    return true;
}
