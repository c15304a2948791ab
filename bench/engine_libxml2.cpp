// SPDX-License-Identifier: MIT
// libxml2 for reference: the push parser with SAX2 callbacks doing nothing.
#include <libxml/SAX2.h>
#include <libxml/parser.h>

#include "engines.h"

namespace bench {

namespace {

void on_start(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
              const xmlChar**) {}
void on_end(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void on_text(void*, const xmlChar*, int) {}
void on_comment(void*, const xmlChar*) {}
void on_pi(void*, const xmlChar*, const xmlChar*) {}
void on_reference(void*, const xmlChar*) {}
void on_element_decl(void*, const xmlChar*, int, xmlElementContentPtr) {}
void on_attribute_decl(void*, const xmlChar*, const xmlChar*, int, int, const xmlChar*,
                       xmlEnumerationPtr tree) {
    xmlFreeEnumeration(tree);  // the callback owns the enumeration
}
void on_message(void*, const char*, ...) {}

// SAX2 defaults for the prolog (so declared entities are known and their
// references are well-formed), no-ops for the content.
xmlSAXHandler make_handler() {
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = on_start;
    sax.endElementNs = on_end;
    sax.characters = on_text;
    sax.ignorableWhitespace = on_text;
    sax.cdataBlock = on_text;
    sax.comment = on_comment;
    sax.processingInstruction = on_pi;
    sax.reference = on_reference;
    sax.elementDecl = on_element_decl;
    sax.attributeDecl = on_attribute_decl;
    sax.warning = on_message;
    sax.error = on_message;
    sax.serror = nullptr;
    return sax;
}

}  // namespace

bool parse_libxml2_sax2(const std::string& doc) {
    static xmlSAXHandler sax = make_handler();
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (ctxt == nullptr) return false;
    // Huge text nodes and subsets are the point of some shapes; no network.
    xmlCtxtUseOptions(ctxt, XML_PARSE_HUGE | XML_PARSE_NONET);
    bool fed = feed_in_pieces(doc, [ctxt](const char* data, int length, bool is_final) {
        return xmlParseChunk(ctxt, data, length, is_final ? 1 : 0) == 0;
    });
    bool ok = fed && ctxt->wellFormed != 0;
    if (ctxt->myDoc != nullptr) xmlFreeDoc(ctxt->myDoc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}

}  // namespace bench
