// SPDX-License-Identifier: MIT
#include "result_writer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "conflict_regions.h"

namespace {

std::string_view bytes_in(const MergeInput& input, ByteRange range) {
    return std::string_view(input.bytes).substr(range.begin, range.end - range.begin);
}

// The length of the whole lines both texts begin with.
std::size_t common_head_lines(std::string_view a, std::string_view b) {
    std::size_t same = 0, lines = 0;
    std::size_t limit = std::min(a.size(), b.size());
    while (same < limit && a[same] == b[same]) {
        if (a[same] == '\n') lines = same + 1;
        ++same;
    }
    return lines;
}

// The length of the whole lines both texts end with.
std::size_t common_tail_lines(std::string_view a, std::string_view b) {
    std::size_t same = 0, lines = 0;
    std::size_t limit = std::min(a.size(), b.size());
    while (same < limit && a[a.size() - 1 - same] == b[b.size() - 1 - same]) {
        ++same;
        // A line starts where the byte before it is a line end, or at the text's start.
        bool a_starts = same == a.size() || a[a.size() - 1 - same] == '\n';
        bool b_starts = same == b.size() || b[b.size() - 1 - same] == '\n';
        if (a_starts && b_starts) lines = same;
    }
    return lines;
}

class ConflictWriter {
public:
    ConflictWriter(const MergeInputs& inputs, const MergeOptions& options, std::string& out)
        : m_in(inputs),
          m_options(options),
          m_out(out),
          m_line_end(line_end_of(inputs.ours.bytes)) {}

    void write(const MergePiece& conflict) {
        std::string_view ours = bytes_in(m_in.ours, conflict.ours);
        std::string_view base = bytes_in(m_in.base, conflict.base);
        std::string_view theirs = bytes_in(m_in.theirs, conflict.theirs);
        std::string_view tail;
        // Lines both sides hold are moved out, unless the conflict was
        // widened to whole elements so that each side reads whole.
        if (m_options.style != ConflictStyle::diff3 && !conflict.whole_elements) {
            std::size_t head = common_head_lines(ours, theirs);
            m_out.append(ours.substr(0, head));
            ours.remove_prefix(head);
            theirs.remove_prefix(head);
            std::size_t tail_size = common_tail_lines(ours, theirs);
            tail = ours.substr(ours.size() - tail_size);
            ours.remove_suffix(tail_size);
            theirs.remove_suffix(tail_size);
        }
        marker('<', m_options.labels[0]);
        side(ours);
        if (m_options.style != ConflictStyle::merge) {
            marker('|', m_options.labels[1]);
            side(base);
        }
        marker('=', std::string());
        side(theirs);
        marker('>', m_options.labels[2]);
        m_out.append(tail);
    }

private:
    static std::string line_end_of(std::string_view bytes) {
        std::size_t lf = bytes.find('\n');
        return lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
    }

    void marker(char c, const std::string& label) {
        m_out.append(m_options.marker_size, c);
        if (!label.empty()) {
            m_out.push_back(' ');
            m_out.append(label);
        }
        m_out.append(m_line_end);
    }

    // A side that ends inside a line (at the end of its input) is ended, so
    // that the next marker stands at a line start.
    void side(std::string_view text) {
        m_out.append(text);
        if (!text.empty() && text.back() != '\n') m_out.append(m_line_end);
    }

    const MergeInputs& m_in;
    const MergeOptions& m_options;
    std::string& m_out;
    std::string m_line_end;
};

// Asks for the room reserved in `out`, when it is large, to be backed by
// huge pages: the result is written through in order, and each small page
// would cost a fault and a page of zeros of its own.
void back_by_huge_pages(std::string& out) {
#ifdef MADV_HUGEPAGE
    const std::size_t kHuge = std::size_t{2} << 20;
    if (out.capacity() < 4 * kHuge) return;
    std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(out.data() + out.size());
    std::uintptr_t end = reinterpret_cast<std::uintptr_t>(out.data() + out.capacity());
    begin = (begin + kHuge - 1) / kHuge * kHuge;
    end = end / kHuge * kHuge;
    if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)out;
#endif
}

}  // namespace

std::size_t write_result(const std::vector<MergePiece>& pieces, const MergeInputs& inputs,
                         const MergeOptions& options, std::string& out) {
    back_by_huge_pages(out);
    ConflictWriter conflicts(inputs, options, out);
    std::size_t count = 0;
    // Most of the result is ours' bytes in order: those behind are let go of.
    InputPass ours_pass(inputs.ours);
    for (const MergePiece& piece : pieces) {
        ours_pass.passed(piece.ours.begin);
        if (piece.how == Settled::conflict) {
            conflicts.write(piece);
            ++count;
        } else {
            out.append(written_bytes(piece, inputs));
        }
    }
    return count;
}
