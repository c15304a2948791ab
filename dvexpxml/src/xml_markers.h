// SPDX-License-Identifier: MIT
// The library's own texts of the whitespace set and of the markers, and the
// "own markers" predicates.
//
// The exported lex_* pointers point to these texts until an owner points one
// elsewhere, which it may do only before any parse() and from one thread.
// While a pointer still holds the library's own text, the code may rely on
// what that text is and on how the engine hands it over: the predicates
// below tell, and are the only places that compare the pointers.
#ifndef DVEXPXML_XML_MARKERS_H
#define DVEXPXML_XML_MARKERS_H

#include <dvexpxml/xml_parser.h>

namespace dvexpxml::detail {

extern const char kDefaultWhiteset[5];  // "\r\n\t ", the whitespace class of xml_bytes.h
extern const char kCdataBegin[10];      // "<![CDATA["
extern const char kCdataEnd[4];         // "]]>"
extern const char kCommentBegin[5];     // "<!--"
extern const char kCommentEnd[4];       // "-->"
// The element detectors' markers, not exported.
extern const char kElementBegin[2];  // "<"
extern const char kElementEnd[3];    // "</"
extern const char kDocElemBegin[3];  // "<!"

// Length of a marker text, its NUL not counted.
template <int N>
constexpr int marker_length(const char (&)[N]) {
    return N - 1;
}

// Whether lex_xml_whiteset is the library's own set: whitespace is then the
// byte table's whitespace class.
inline bool own_whiteset() { return lex_xml_whiteset == kDefaultWhiteset; }

// Whether both CDATA markers are the library's own. The engine then cuts a
// section's content into runs that stop before every "]" (a run that begins
// with "]" never begins with "]]") and hands "]]>" over as a chunk of its
// own, so a chunk holds the closing marker exactly when it begins with it.
inline bool own_cdata_markers() {
    return lex_cdata_begin == kCdataBegin && lex_cdata_end == kCdataEnd;
}

// Whether both comment markers are the library's own: a comment handed over
// in one chunk then begins with the opener and ends with the closer, and
// holds no other "-->" (the engine rejects "--" inside a comment).
inline bool own_comment_markers() {
    return lex_comment_begin == kCommentBegin && lex_comment_end == kCommentEnd;
}

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_MARKERS_H
