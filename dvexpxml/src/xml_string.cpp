// XMLString: the formatter, and the silent trace hook.
// (Placeholder bodies.)
#include <dvexpxml/xml_string.h>

#include <cstdlib>

const char XMLString::SPACE = ' ';
const char XMLString::TAB = '\t';
const char XMLString::LF = '\n';
const char XMLString::CR = '\r';

XMLString::XMLString(int capacity)
    : m_buffer(static_cast<char*>(std::calloc(1, capacity > 0 ? capacity : 1))),
      m_length(0),
      m_capacity(capacity) {}
XMLString::~XMLString() { std::free(m_buffer); }
char* XMLString::xmlformat(const char*) { return m_buffer; }
char* XMLString::xmlformat(const char*, int) { return m_buffer; }
char* XMLString::fmtstart(const char*, const char**) { return m_buffer; }
char* XMLString::fmtdecl(const char*, const char**) { return m_buffer; }
char* XMLString::fmtend(const char*) { return m_buffer; }
char* XMLString::fmtcdata(const char*) { return m_buffer; }
char* XMLString::fmtchar(const char*) { return m_buffer; }
char* XMLString::fmtchar(const char*, int) { return m_buffer; }
char* XMLString::fmtint(char*, int) { return m_buffer; }
char* XMLString::fmtstring(char*, const char*, int) { return m_buffer; }
char* XMLString::fmtstring(char*, const char*) { return m_buffer; }

void XMLtrace(char*, ...) {}
