// SPDX-License-Identifier: MIT
// Deterministic benchmark documents: eight shapes of XML at any size, and
// prose in one script for the encodings read through iconv.
//
// The same shape and size always give the same bytes, so figures from
// different runs and machines parse the same input. Nothing is stored in the
// repository; a 128 MiB document is made in well under a second.
#ifndef DVEXPXML_BENCH_DOCUMENTS_H
#define DVEXPXML_BENCH_DOCUMENTS_H

#include <cstddef>
#include <functional>
#include <string>

namespace bench {

// The shapes; each stresses a different path of a lexical parser.
enum class Shape {
    Prose,         // paragraphs of text with references, inline markup and line breaks
    Markup,        // many small elements with 3 to 6 attributes each
    CommentCdata,  // mostly comments and CDATA sections
    Doctype,       // nearly all of it one DOCTYPE internal subset
    TextLf,        // one huge multi-line text node, LF line ends
    TextCrlf,      // the same with CR LF line ends
    Mixed,         // a realistic mix of everything above
    LongTokens     // long comments, attribute values, PIs, an entity value, CDATA, texts
};

// Every shape, in the order the reports list them.
extern const Shape kAllShapes[8];

// Short lower-case name used in benchmark names and reports ("prose", ...).
const char* shape_name(Shape shape);

// Looks a shape up by its name; false when there is none.
bool shape_from_name(const std::string& name, Shape& shape);

// Receives the document in pieces of about 1 MiB, in order, when it is
// written out rather than kept in memory.
using PieceSink = std::function<void(const std::string& piece)>;

// The whole document of `shape`, about `bytes` long (within a few hundred bytes).
std::string make_document(Shape shape, std::size_t bytes);

// Writes the same document as make_document, piece by piece, to `sink`;
// memory use stays at about one piece whatever the size.
void write_document(Shape shape, std::size_t bytes, const PieceSink& sink);

// The scripts of the documents that compare an encoding expat lacks with UTF-8.
enum class Script {
    Japanese,     // written in Shift_JIS, EUC-JP, ISO-2022-JP
    Russian,      // written in windows-1251
    Chinese,      // simplified: written in gb18030, GBK
    Traditional,  // traditional Chinese: written in Big5
    Korean,       // written in EUC-KR
    Thai          // written in windows-874
};

// Short lower-case name of a script ("japanese", "russian", "chinese",
// "traditional", "korean", "thai").
const char* script_name(Script script);

// A document of `shape` (Prose or Mixed; any other is written as Prose) about
// `bytes` long in UTF-8, every word of it in `script`, whose XML declaration
// names `encoding`.
std::string make_script_document(Script script, Shape shape, std::size_t bytes,
                                 const char* encoding);

// `utf8` written in `encoding` by iconv (UTF-32 forms included); empty when
// iconv cannot write it.
std::string transcode(const std::string& utf8, const char* encoding);

}  // namespace bench

#endif  // DVEXPXML_BENCH_DOCUMENTS_H
