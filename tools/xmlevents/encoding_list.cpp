// SPDX-License-Identifier: MIT
#include "encoding_list.h"

#include <cstring>

#include "encoding_catalog.h"

namespace {

using dvexpxml::detail::EncodingRoute;
using dvexpxml::detail::ListedEncoding;

const char* route_name(EncodingRoute route) {
    switch (route) {
        case EncodingRoute::engine:
            return "engine";
        case EncodingRoute::standard:
            return "Encoding Standard";
        case EncodingRoute::own:
            return "library";
        case EncodingRoute::iconv:
        case EncodingRoute::unknown:
            break;
    }
    return "iconv";
}

// What reads `listed`: the UTF-16 labels the engine does not know by name
// are decoded by the library, and only when the owner names them (an ASCII
// declaration cannot be in UTF-16).
const char* reader_of(const ListedEncoding& listed) {
    const auto& choice = listed.choice;
    if (choice.route == EncodingRoute::engine &&
        !dvexpxml::detail::is_engine_name(listed.name.c_str()) &&
        std::strncmp(choice.encoding, "UTF-16", 6) == 0) {
        return "library, named by the owner";
    }
    return route_name(choice.route);
}

}  // namespace

void print_encoding_list(std::FILE* out) {
    const char* const kLine = "%-22s %-16s %s\n";
    std::fprintf(out, kLine, "NAME", "READ AS", "BY");
    for (const ListedEncoding& listed : dvexpxml::detail::listed_encodings()) {
        std::fprintf(out, kLine, listed.name.c_str(), listed.choice.encoding, reader_of(listed));
    }
    std::fprintf(out, kLine, "(any other name)", "as iconv names", "iconv");
}
