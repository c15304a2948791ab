// SPDX-License-Identifier: MIT
// The marker texts and the exported lex_* pointers to them (see xml_markers.h).
#include "xml_markers.h"

namespace dvexpxml::detail {
// Const arrays default to internal linkage, so the header's extern declarations are what let other
// sources link to these.
const char kDefaultWhiteset[5] = "\r\n\t ";
// The size counts the NUL: marker_length() turns this 10 into 9.
const char kCdataBegin[10] = "<![CDATA[";
const char kCdataEnd[4] = "]]>";
const char kCommentBegin[5] = "<!--";
const char kCommentEnd[4] = "-->";
const char kElementBegin[2] = "<";
const char kElementEnd[3] = "</";
const char kDocElemBegin[3] = "<!";
}  // namespace dvexpxml::detail

// The predicates compare addresses, not text, so an owner's own copy of the same characters counts
// as a replacement.
const char* lex_xml_whiteset = dvexpxml::detail::kDefaultWhiteset;
const char* lex_cdata_begin = dvexpxml::detail::kCdataBegin;
const char* lex_cdata_end = dvexpxml::detail::kCdataEnd;
const char* lex_comment_begin = dvexpxml::detail::kCommentBegin;
const char* lex_comment_end = dvexpxml::detail::kCommentEnd;
// No predicate in xml_markers.h compares the pointers from here on, so plain literals suffice.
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
