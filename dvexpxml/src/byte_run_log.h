// SPDX-License-Identifier: MIT
// ByteRunLog: how the owner's bytes of a decoded document map onto the UTF-8
// that the engine reads, so that a place in the engine's input can be named
// by its offset in the owner's bytes.
//
// A decoder notes every character it writes (and every run of input that
// writes nothing, such as an escape sequence) as a pair: input bytes taken,
// UTF-8 bytes written. Equal neighbouring pairs are kept as one run with a
// count, so that text in one script costs one entry however long it is.
#ifndef DVEXPXML_BYTE_RUN_LOG_H
#define DVEXPXML_BYTE_RUN_LOG_H

#include <cstdint>
#include <vector>

namespace dvexpxml::detail {

// A run of `count` characters (or escapes) that each took `input` bytes of
// the owner's and became `output` bytes of UTF-8.
struct ByteRun {
    std::uint32_t input;
    std::uint32_t output;
    std::uint64_t count;
};

class ByteRunLog {
public:
    // Notes one character (or escape) that took `input` bytes and gave
    // `output` bytes of UTF-8.
    void note(std::uint32_t input, std::uint32_t output) {
        if (!m_runs.empty() && m_runs.back().input == input && m_runs.back().output == output) {
            ++m_runs.back().count;
        } else {
            m_runs.push_back(ByteRun{input, output, 1});
        }
    }

    // The runs noted so far, oldest first.
    const std::vector<ByteRun>& runs() const { return m_runs; }

private:
    std::vector<ByteRun> m_runs;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_BYTE_RUN_LOG_H
