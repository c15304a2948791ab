// SPDX-License-Identifier: MIT
// Inputs in different encodings: each is brought to UTF-8 for the merge and
// the result is brought to OURS' encoding.
//
// When all three inputs are in one encoding in which markup is ASCII, they
// are merged as they are and nothing here is used. Otherwise each input is
// converted to UTF-8 (a byte-order mark dropped) and its XML declaration
// made to name the encoding OURS names, so that a side's change of encoding
// is no change of its own; the result is converted back. A character OURS'
// encoding cannot hold becomes a character reference in text and attribute
// values; anywhere else (a name, a comment, a processing instruction, a
// CDATA section) it cannot be written and the conversion fails.
//
// An EBCDIC document (one opening with "<?xm" in EBCDIC) is read as the
// library reads it: NL (0x15) and LF (0x25) both end a line, so both are LF
// in its UTF-8 form, and a result in EBCDIC ends its lines as OURS does
// (NL when OURS has no line end). OURS cannot end its lines both ways: the
// merge could not tell which to write back.
#ifndef XMLEVMERGE_ENCODING_BRIDGE_H
#define XMLEVMERGE_ENCODING_BRIDGE_H

#include <optional>
#include <string>
#include <string_view>

// What the bytes of a document are in.
struct DocumentEncoding {
    std::string name;              // iconv's name: "UTF-8", "UTF-16LE", "ISO-8859-1", ...
    std::string declared;          // the declaration's encoding value as written; empty: none
    std::string byte_order_mark;   // the mark the document opens with, if any
    bool ascii_markup = true;      // whether markup bytes are ASCII (not so in UTF-16)
    bool ebcdic = false;           // an EBCDIC code page (so not ASCII markup either)
    char line_end = '\n';          // EBCDIC: the byte that ends its lines, NL or LF
    bool mixed_line_ends = false;  // EBCDIC: lines end both with NL and with LF
};

// The encoding of `bytes`: from its byte-order mark or first bytes, else as declared.
DocumentEncoding document_encoding(std::string_view bytes);

// Where to_merge_utf8 rewrote the declaration's encoding: `inserted` bytes
// at `at` of the UTF-8 form took the place of `removed` characters (all
// ASCII) of the document. Nothing rewritten: all three 0.
struct DeclarationEdit {
    std::size_t at = 0;        // where in the UTF-8 form
    std::size_t removed = 0;   // characters of the document taken out
    std::size_t inserted = 0;  // bytes of the UTF-8 form put in their place
};

// A document brought to UTF-8 for the merge, with what is needed to take an
// offset in it back to the document's own bytes.
struct Utf8Form {
    std::string bytes;     // the document in UTF-8, no byte-order mark
    DeclarationEdit edit;  // where its declaration was rewritten
};

// Whether the three can be merged as their bytes stand.
bool same_byte_encoding(const DocumentEncoding& ours, const DocumentEncoding& base,
                        const DocumentEncoding& theirs);

// `bytes` in UTF-8 without a byte-order mark, its declaration naming
// `ours_declared` (none when empty); nothing when iconv cannot convert it.
std::optional<Utf8Form> to_merge_utf8(std::string_view bytes, const DocumentEncoding& from,
                                      const std::string& ours_declared);

// A merged UTF-8 document in OURS' encoding; with `anywhere`, characters that
// encoding lacks become references wherever they stand (for conflicts, which
// are no document). Nothing when a character cannot be written.
std::optional<std::string> from_merge_utf8(std::string_view utf8, const DocumentEncoding& ours,
                                           bool anywhere);

#endif  // XMLEVMERGE_ENCODING_BRIDGE_H
