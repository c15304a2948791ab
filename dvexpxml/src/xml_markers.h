// The library's own texts of the whitespace set and of the markers that
// classify chunks. The exported lex_* pointers point to them until an owner
// points one elsewhere; while a pointer still holds its own text, the code
// may rely on what that text is and on how the engine hands it over.
#ifndef DVEXPXML_XML_MARKERS_H
#define DVEXPXML_XML_MARKERS_H

namespace dvexpxml::detail {

extern const char kDefaultWhiteset[5];  // "\r\n\t ", what lex_xml_whiteset points to
extern const char kCdataBegin[10];      // "<![CDATA["
extern const char kCdataEnd[4];         // "]]>"
extern const char kCommentBegin[5];     // "<!--"
extern const char kCommentEnd[4];       // "-->"

// Whether `c` is one of the four bytes of kDefaultWhiteset.
inline bool is_default_white(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_MARKERS_H
