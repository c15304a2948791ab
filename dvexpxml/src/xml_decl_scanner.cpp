// The XML-declaration scanner and its transition table.
// (Placeholder bodies.)
#include <dvexpxml/xml_parser.h>

const int XMLParser::m_attrib_lex[36] = {
    0, 1, 2, 5, 5, 0,  //
    0, 1, 2, 5, 5, 0,  //
    2, 5, 5, 3, 4, 0,  //
    3, 3, 3, 0, 3, 0,  //
    4, 4, 4, 4, 0, 0,  //
    0, 0, 0, 0, 0, 0,  //
};

int XMLParser::buf_attributes() { return 0; }
XMLParser::eTokenAttrib XMLParser::buf_next_token(unsigned&) { return TOKEN_END; }
void XMLParser::buf_attrib_append(unsigned, unsigned) {}
void XMLParser::buf_attrib_init() {}
