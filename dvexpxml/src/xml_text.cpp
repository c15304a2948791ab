// Pending-text buffer, exact-fit growth, trims, normalisation, detectors, lexemes.
// (Placeholder bodies.)
#include <dvexpxml/xml_parser.h>

const char* lex_xml_whiteset = "\r\n\t ";
const char* lex_cdata_begin = "<![CDATA[";
const char* lex_cdata_end = "]]>";
const char* lex_comment_begin = "<!--";
const char* lex_comment_end = "-->";
const char* lex_doctype_begin = "<!DOCTYPE";
const char* lex_xmldecl_begin = "<?xml";
const char* lex_pi_begin = "<?";
const char* lex_pi_end = "?>";
const char* lex_open_square = "[";
const char* lex_close_square = "]";
const char* lex_close_angle = ">";
const char* lex_sp = " ";
const char* lex_lf = "\n";
const char* lex_cr = "\r";

void* XMLParser::buf_ensure_room(void* block, unsigned&, unsigned, unsigned) { return block; }
void XMLParser::buf_init(const char*, int) {}
void XMLParser::buf_append(const char*, int) {}
int XMLParser::buf_trim_leading() { return m_buf_len; }
int XMLParser::buf_trim_trailing() { return m_buf_len; }
int XMLParser::buf_trim(const char*) { return 0; }
int XMLParser::buf_normalize() { return 0; }
char* XMLParser::tcsnstr(const char*, const char*, int) { return nullptr; }
int XMLParser::is_whitespace(char) { return 0; }
int XMLParser::is_cdata_begin(const char*, int) { return 0; }
int XMLParser::is_comment_begin(const char*, int) { return 0; }
int XMLParser::is_doctype_begin(const char*, int) { return 0; }
int XMLParser::is_xmldecl_begin(const char*, int) { return 0; }
int XMLParser::is_element_begin(const char*) { return 0; }
int XMLParser::is_element_end(const char*) { return 0; }
