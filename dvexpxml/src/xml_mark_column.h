// SPDX-License-Identifier: MIT
// The byte-order mark and the columns of the first line.
//
// The engine skips a document's byte-order mark but counts it as a column:
// on the first line of a document that begins with one, every column it
// reports is one more than in the same document without the mark. The
// parser takes that column off again (in event_column() and
// get_current_column_number()), so that a document and its copy with a mark
// give the same positions.
//
// Whether there was a mark is told by the engine's first callback: the mark
// is the only input the engine reads without reporting it, so that callback
// begins past the document's first byte exactly when a mark came first. A
// document that fails before any callback is judged by its first bytes, still
// in the engine's input buffer then.
#ifndef DVEXPXML_XML_MARK_COLUMN_H
#define DVEXPXML_XML_MARK_COLUMN_H

#include <expat.h>

namespace dvexpxml::detail {

class MarkColumn {
public:
    // Called at every engine callback; only the first one looks.
    void see_callback(XML_Parser engine) {
        if (m_known) return;
        m_known = true;
        m_mark = XML_GetCurrentByteIndex(engine) > 0;
    }

    // Whether the document is known to begin without a mark: every column
    // then stands as the engine counts it, whatever the line.
    bool surely_unmarked() const { return m_known && !m_mark; }

    // `column` as the engine counts it on `line`, without the mark's column.
    int mend(XML_Parser engine, int line, int column) {
        if (line != 1 || column <= 0) return column;
        if (!m_known) see_document_start(engine);
        return m_mark ? column - 1 : column;
    }

private:
    // No callback came: the engine has consumed no more than the mark, and
    // its input buffer still begins with the document's first byte.
    void see_document_start(XML_Parser engine) {
        int offset = 0;
        int size = 0;
        const char* buffer = XML_GetInputContext(engine, &offset, &size);
        if (buffer == nullptr || XML_GetCurrentByteIndex(engine) != offset) return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
        const bool utf8 = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
        const bool utf16 = size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) ||
                                         (bytes[0] == 0xFF && bytes[1] == 0xFE));
        m_mark = utf8 || utf16;
    }

    bool m_known = false;  // whether the first callback has come
    bool m_mark = false;   // whether the document begins with a byte-order mark
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_MARK_COLUMN_H
