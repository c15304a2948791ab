// SPDX-License-Identifier: MIT
// A start tag as written, split into its name, its attributes and its close,
// and the three-way merge of one start tag attribute by attribute.
//
// The split works on the tag's own bytes (any encoding in which markup is
// ASCII), so each attribute keeps its quotes, references and the blanks
// before it.
#ifndef XMLEVMERGE_START_TAG_H
#define XMLEVMERGE_START_TAG_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One attribute as written.
struct WrittenAttribute {
    std::string_view blanks;  // the whitespace before it
    std::string_view name;    // its name
    std::string_view text;    // name, "=", the quoted value, as written
    std::string_view value;   // the value between the quotes, references as written
};

// A start tag as written.
struct WrittenTag {
    std::string_view head;                     // "<" and the name (and whatever came before "<")
    std::string_view name;                     // the element's name
    std::vector<WrittenAttribute> attributes;  // in order
    std::string_view close;                    // the whitespace, then ">" or "/>"
};

// Splits `bytes`, a start tag's segment; nothing when it is not one.
std::optional<WrittenTag> split_start_tag(std::string_view bytes);

// The element name of a start tag's segment; empty when it is not one.
std::string_view start_tag_name(std::string_view bytes);

// The value of attribute `name` as written; nothing when the tag lacks it.
std::optional<std::string_view> attribute_value(std::string_view tag_bytes, std::string_view name);

// Merges one start tag changed on both sides: each attribute that only one
// side changed, added or removed is taken from that side, one both changed
// alike once; ours' order and blanks are kept, an attribute theirs added goes
// after the one it follows in theirs. Nothing when both changed one attribute
// differently, one removed what the other changed, or the names differ.
std::optional<std::string> merge_start_tags(std::string_view base, std::string_view ours,
                                            std::string_view theirs);

#endif  // XMLEVMERGE_START_TAG_H
