#include "encoding_list.h"

#include "encoding_catalog.h"

namespace {

using dvexpxml::detail::EncodingRoute;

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

}  // namespace

void print_encoding_list(std::FILE* out) {
    const char* const kLine = "%-22s %-16s %s\n";
    std::fprintf(out, kLine, "NAME", "READ AS", "BY");
    for (const auto& listed : dvexpxml::detail::listed_encodings()) {
        std::fprintf(out, kLine, listed.name.c_str(), listed.choice.encoding,
                     route_name(listed.choice.route));
    }
    std::fprintf(out, kLine, "(any other name)", "as iconv names", "iconv");
}
