// SPDX-License-Identifier: MIT
// The held run: the pending text's latest bytes while they still lie,
// contiguous, in the engine's input buffer.
//
// Chunks that only lengthen the pending text and lie one after another in
// the input buffer are not copied one by one: the run marks them there, and
// XMLParser::settle_run() copies them into the pending text in one piece
// before anything reads it (a flush, a handler call, another engine
// callback) and before parse() returns. A long text run so costs one copy
// and one growth of the pending text per parse() piece instead of one per line.
#ifndef DVEXPXML_XML_HELD_RUN_H
#define DVEXPXML_XML_HELD_RUN_H

namespace dvexpxml::detail {

class HeldRun {
public:
    // Whether no bytes are held.
    bool empty() const { return m_length == 0; }
    // Whether the chunk follows the held bytes directly in the input buffer.
    bool continues(const char* chunk) const { return m_length > 0 && chunk == m_text + m_length; }
    // Adds the `length` bytes that follow the held ones (see continues()).
    void lengthen(int length) { m_length += length; }
    // Holds `length` bytes at `text` instead of what was held (nothing, settled).
    void hold(const char* text, int length) {
        m_text = text;
        m_length = length;
    }
    // Gives up the held bytes: their start and length; nothing is held after.
    const char* release(int& length) {
        length = m_length;
        m_length = 0;
        return m_text;
    }

private:
    const char* m_text = nullptr;
    int m_length = 0;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_HELD_RUN_H
