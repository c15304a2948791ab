// SPDX-License-Identifier: MIT
// listed_encodings (encoding_catalog.h), apart from the lookup so that the
// library, which never lists the names, does not link it.
#include <set>

#include "encoding_catalog.h"
#include "encoding_tables.h"

namespace dvexpxml::detail {

std::vector<ListedEncoding> listed_encodings() {
    std::set<std::string> names;
    for (std::size_t i = 0; catalog_name(i) != nullptr; ++i) {
        names.insert(catalog_name(i));
    }
    for (std::size_t i = 0; i < tables::kEncodingLabelCount; ++i) {
        names.insert(tables::kEncodingLabels[i].label);
    }
    std::vector<ListedEncoding> listed;
    for (const std::string& name : names) {
        const EncodingChoice choice = choose_encoding(name.c_str());
        if (choice.route != EncodingRoute::unknown) {
            listed.push_back({name, choice});
        }
    }
    return listed;
}

}  // namespace dvexpxml::detail
