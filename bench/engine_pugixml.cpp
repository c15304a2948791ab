// SPDX-License-Identifier: MIT
// pugixml for reference: parse_full into a document tree.
#include <pugixml.hpp>

#include "engines.h"

namespace bench {

bool parse_pugixml_dom(const std::string& doc) {
    pugi::xml_document tree;
    pugi::xml_parse_result result =
        tree.load_buffer(doc.data(), doc.size(), pugi::parse_full, pugi::encoding_utf8);
    return static_cast<bool>(result);
}

}  // namespace bench
