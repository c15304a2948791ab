// The markup state machine: engine callbacks -> virtual handlers.
// (Placeholder: the engine checks the document; no events are delivered yet.)
#include <dvexpxml/xml_parser.h>

void XMLParser::handle_start_element_s(void*, const char*, const char**) {}
void XMLParser::handle_end_element_s(void*, const char*) {}
void XMLParser::handle_processing_instruction_s(void*, const char*, const char*) {}
void XMLParser::handle_default_s(void*, const char*, int) {}
void XMLParser::handle_cdata_section_s(void*, const char*, int) {}
void XMLParser::handle_comment_s(void*, const char*, int) {}
void XMLParser::handle_doctype_s(void*, const char*, int) {}
void XMLParser::handle_xmldecl_s(void*, const char*, int) {}
void XMLParser::emit_cd() {}
