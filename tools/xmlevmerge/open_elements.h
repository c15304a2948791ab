// SPDX-License-Identifier: MIT
// OpenElements: the names of the elements open around one input's events,
// asked in the document's order, and where a document may be cut: at a
// start tag inside its root, whose reader stands before it with only those
// elements open (and the prolog read).
#ifndef XMLEVMERGE_OPEN_ELEMENTS_H
#define XMLEVMERGE_OPEN_ELEMENTS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge_input.h"

class XMLParser;

// Whether `input` may be cut before its event `i`: a start tag written out,
// inside the root.
bool cut_tag(const MergeInput& input, std::size_t i);

// Whether `document`'s markup, in `encoding` (declared, upper case; empty:
// UTF-8 or UTF-16), is ASCII byte for byte, as tags written here are: UTF-8
// and the single-byte encodings that extend ASCII, not UTF-16 nor EBCDIC.
bool ascii_markup(std::string_view document, const std::string& encoding);

// The input's first start tag, the root's; nothing without one.
std::optional<std::size_t> root_start(const MergeInput& input);

// What a document shares with `known` when it begins with known's bytes
// through the end of known's root start tag: the same prolog read, so that
// it may be cut and read in regions where `known` may be.
struct SharedStart {
    std::size_t root = 0;              // known's root start tag
    std::size_t through_root = 0;      // the bytes through it
    std::string_view prolog;           // known's bytes before it
    std::size_t shortest_stretch = 0;  // stretches shorter are read in their region
};

// What `other` shares with `known`, stretches taken over or skipped being
// `shortest` bytes long at least, and longer than a few prologs (a region
// costs its prolog read again); nothing when `known` has no root or `other`
// does not begin as it does.
std::optional<SharedStart> shared_start(const MergeInput& known, std::string_view other,
                                        std::size_t shortest);

// The names of the elements open around an input's events.
class OpenElements {
public:
    // Asks about the events of `input`, which must outlive the object.
    explicit OpenElements(const MergeInput& input) : m_input(input) {}

    // Where the next question may be: events before it were passed.
    std::size_t passed() const { return m_next; }
    // The names of the elements open around event `i` (not before passed()),
    // outermost first, copied; none when they cannot be told.
    std::vector<std::string> around(std::size_t i);

private:
    const MergeInput& m_input;
    std::size_t m_next = 0;             // the first event not passed
    std::vector<std::size_t> m_starts;  // per depth: the latest start there
};

// The prolog's bytes, then start tags of the elements `names`.
std::string opening(std::string_view prolog, const std::vector<std::string>& names);

// End tags of the elements `names`, innermost first.
std::string closing(const std::vector<std::string>& names);

// Feeds `bytes` to `parser` a MiB at a time, the last piece final when
// `final`; false at the first parse error.
bool feed_in_pieces(XMLParser& parser, std::string_view bytes, bool final);

#endif  // XMLEVMERGE_OPEN_ELEMENTS_H
