// SPDX-License-Identifier: MIT
// FLOOR for the encodings read through iconv: expat with the library's
// unknown-encoding handler (compiled in from its source) and the three
// callbacks doing nothing, so a report can tell expat's own cost of such an
// encoding from the library's.
#include <expat.h>

#include <cstdlib>

#include "engines.h"
#include "xml_encoding.h"

namespace bench {

namespace {

void on_start(void*, const XML_Char*, const XML_Char**) {}
void on_end(void*, const XML_Char*) {}
void on_pi(void*, const XML_Char*, const XML_Char*) {}
void on_default(void*, const XML_Char*, int) {}

}  // namespace

bool parse_floor_iconv(const std::string& doc) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) std::exit(1);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 6)
    XML_SetReparseDeferralEnabled(parser, XML_FALSE);
#endif
    XML_SetUnknownEncodingHandler(parser, dvexpxml::detail::fill_iconv_encoding, nullptr);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetProcessingInstructionHandler(parser, on_pi);
    XML_SetDefaultHandler(parser, on_default);
    bool ok = feed_in_pieces(doc, [parser](const char* data, int length, bool is_final) {
        return XML_Parse(parser, data, length, is_final ? 1 : 0) == XML_STATUS_OK;
    });
    XML_ParserFree(parser);
    return ok;
}

}  // namespace bench
