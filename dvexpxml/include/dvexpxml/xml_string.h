// SPDX-License-Identifier: MIT
// XMLString: renders tags, declarations, CDATA sections and text as display strings.
//
// Usage: construct with a capacity, call any formatting operation, read the
// returned text (valid until the next operation on the same object). Every
// operation writes from the start of the one buffer the object owns and
// returns it; nothing is written past the capacity: a result that does not fit
// is cut there, NUL-terminated, with length() the bytes actually written.
// Every operation records length(): the length of its result.
//
// XMLtrace is the library's trace hook: it writes nothing.
#ifndef DVEXPXML_XML_STRING_H
#define DVEXPXML_XML_STRING_H

#include <dvexpxml/export.h>

#include <cstddef>

class DVEXPXML_API XMLString {
public:
    static const char SPACE;  // blank, 0x20
    static const char TAB;    // horizontal tab, 0x09
    static const char LF;     // line feed, 0x0a
    static const char CR;     // carriage return, 0x0d

    // Allocates a buffer of `capacity` bytes (one byte if below 1) holding the
    // empty text; length() is 0. Out of memory ends the process with status 1.
    explicit XMLString(int capacity);
    // Releases the buffer.
    virtual ~XMLString();

    // Not copyable: the object owns its buffer alone.
    XMLString(const XMLString&) = delete;
    // Not assignable: the object owns its buffer alone.
    XMLString& operator=(const XMLString&) = delete;

    // `text` with TAB, LF, CR and blank shown as "#09", "#0a", "#0d", "#20".
    char* xmlformat(const char* text);
    // The same over exactly `count` bytes (NUL bytes included); empty if count <= 0.
    char* xmlformat(const char* text, int count);
    // Start tag: "<name", first attribute " n=\"v\"", further ones ", n=\"v\"", ">".
    char* fmtstart(const char* name, const char** attribs);
    // Declaration: as fmtstart, in "<?name" ... "?>" form.
    char* fmtdecl(const char* name, const char** attribs);
    // End tag "</name>".
    char* fmtend(const char* name);
    // CDATA section "<![CDATA[text]]>".
    char* fmtcdata(const char* text);
    // `text`, cut to capacity - 4 characters followed by "..." when longer.
    char* fmtchar(const char* text);
    // The first `count` characters of `text`, NUL-padded up to `count`; empty if count <= 0.
    char* fmtchar(const char* text, int count);
    // printf-style `format` applied to one int.
    char* fmtint(char* format, int value);
    // printf-style `format` applied to the first `count` characters of `text`.
    char* fmtstring(char* format, const char* text, int count);
    // printf-style `format` applied to the whole of `text`.
    char* fmtstring(char* format, const char* text);

    // Length of the last result, without the NUL.
    int length() const { return m_length; }
    // Capacity of the buffer in bytes, as constructed.
    int capacity() const { return m_capacity; }
    // The buffer holding the last result.
    const char* c_str() const { return m_buffer; }

private:
    // Bytes in m_buffer: m_capacity, or 1 when m_capacity is below 1.
    DVEXPXML_LOCAL std::size_t block_size() const;
    // Records `length` as the result's length and returns the buffer.
    DVEXPXML_LOCAL char* result(std::size_t length);
    // Applies `format` to the NUL-terminated `text`, cut at the buffer's end.
    DVEXPXML_LOCAL char* print_text(const char* format, const char* text);

    char* m_buffer;  // result buffer, block_size() bytes
    int m_length;    // length of the last result
    int m_capacity;  // capacity asked of the constructor
};

// Trace hook: accepts a printf-like format and arguments and writes nothing.
DVEXPXML_API void XMLtrace(char* format, ...);

#endif  // DVEXPXML_XML_STRING_H
