// SPDX-License-Identifier: MIT
// ByteRunLog: how the owner's bytes of a decoded document map onto the UTF-8
// that the engine reads, so that a place in the engine's input can be named
// by its offset in the owner's bytes.
//
// A decoder notes every character it writes (and every run of input that
// writes nothing, such as an escape sequence) as a pair: input bytes taken,
// UTF-8 bytes written. Equal neighbouring pairs are kept as one run with a
// count, so that text in one script costs one entry however long it is.
//
// The parser asks where a place in the UTF-8 lies in the owner's bytes
// (input_offset) and forgets the runs that every place it may still ask
// about lies past (forget_before), so that the log holds only the runs since
// the last event, however long the document.
#ifndef DVEXPXML_BYTE_RUN_LOG_H
#define DVEXPXML_BYTE_RUN_LOG_H

#include <cstddef>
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

    // The runs noted so far and not forgotten, oldest first.
    const std::vector<ByteRun>& runs() const { return m_runs; }

    // The offset in the owner's bytes of the character whose UTF-8 begins at
    // offset `output` of the UTF-8 written (both counted from the first byte
    // noted); a place inside a character's UTF-8 names that character, a
    // place after input that wrote nothing names the byte after that input.
    // Places before the runs forgotten are not known (see forget_before).
    std::uint64_t input_offset(std::uint64_t output) const {
        std::uint64_t input = m_forgotten_input;
        std::uint64_t written = m_forgotten_output;
        for (const ByteRun& run : m_runs) {
            const std::uint64_t run_output = std::uint64_t{run.output} * run.count;
            if (written + run_output > output) {
                return input + (output - written) / run.output * run.input;
            }
            input += std::uint64_t{run.input} * run.count;
            written += run_output;
        }
        return input + (output > written ? output - written : 0);
    }

    // Forgets the characters whose UTF-8 ends at or before offset `output`;
    // input_offset() then answers for places from there on only.
    void forget_before(std::uint64_t output) {
        std::size_t whole = 0;
        for (; whole < m_runs.size(); ++whole) {
            ByteRun& run = m_runs[whole];
            const std::uint64_t run_output = std::uint64_t{run.output} * run.count;
            if (m_forgotten_output + run_output <= output) {
                forget(run, run.count);
                continue;
            }
            if (m_forgotten_output < output)
                forget(run, (output - m_forgotten_output) / run.output);
            break;
        }
        m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(whole));
    }

private:
    // Forgets the first `count` characters of `run`.
    void forget(ByteRun& run, std::uint64_t count) {
        m_forgotten_input += std::uint64_t{run.input} * count;
        m_forgotten_output += std::uint64_t{run.output} * count;
        run.count -= count;
    }

    std::vector<ByteRun> m_runs;
    std::uint64_t m_forgotten_input = 0;   // input bytes of the runs forgotten
    std::uint64_t m_forgotten_output = 0;  // and the UTF-8 bytes they wrote
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_BYTE_RUN_LOG_H
