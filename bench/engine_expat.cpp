// SPDX-License-Identifier: MIT
// The three expat baselines: FLOOR, FLOOR+COPY and expat's own lexical callbacks.
#include <expat.h>

#include <cstdlib>
#include <cstring>

#include "engines.h"

namespace bench {

namespace {

// Owns one expat parser for one document.
class Engine {
public:
    // A null encoding leaves the choice to the document itself. user_data comes back as the first
    // argument of each callback, so it must outlive the parse.
    explicit Engine(void* user_data) : m_parser(XML_ParserCreate(nullptr)) {
        if (m_parser == nullptr) std::exit(1);
        XML_SetUserData(m_parser, user_data);
#ifdef DVEXPXML_ENGINE_HAS_REPARSE_DEFERRAL
        // The library turns the engine's deferral off; the baselines must parse the same way.
        XML_SetReparseDeferralEnabled(m_parser, XML_FALSE);
#endif
    }
    // Copying is deleted below because two owners would free the same parser twice.
    ~Engine() { XML_ParserFree(m_parser); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A borrowed handle for setting callbacks before parse; the Engine still owns it.
    XML_Parser get() const { return m_parser; }

    bool parse(const std::string& doc) {
        return feed_in_pieces(doc, [this](const char* data, int length, bool is_final) {
            // The final flag makes expat report a document that stops short. After it the parser
            // takes no more input, hence one Engine per document.
            return XML_Parse(m_parser, data, length, is_final ? 1 : 0) == XML_STATUS_OK;
        });
    }

private:
    XML_Parser m_parser;
};

// These callbacks do nothing, so what remains is the parser's own work and the cost of the calls.
void on_start(void*, const XML_Char*, const XML_Char**) {}
void on_end(void*, const XML_Char*) {}
void on_pi(void*, const XML_Char*, const XML_Char*) {}
void on_default(void*, const XML_Char*, int) {}
void on_text(void*, const XML_Char*, int) {}
void on_comment(void*, const XML_Char*) {}
void on_cdata_edge(void*) {}
void on_xmldecl(void*, const XML_Char*, const XML_Char*, int) {}
void on_doctype_start(void*, const XML_Char*, const XML_Char*, const XML_Char*, int) {}
void on_doctype_end(void*) {}

// Pending text as a faithful wrapper keeps it: appended chunk by chunk,
// grown by doubling, emptied when markup ends the run of text.
class TextCopy {
public:
    // The allocated size must not be 0, since grow reaches larger sizes by doubling it.
    TextCopy() : m_data(static_cast<char*>(std::malloc(kInitialBytes))), m_size(kInitialBytes) {
        if (m_data == nullptr) std::exit(1);
    }
    ~TextCopy() { std::free(m_data); }
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;

    void append(const char* chunk, int length) {
        // The extra byte is for the terminator: 2040 held plus a chunk of 10 needs 2051, so a
        // 2048-byte buffer grows to 4096.
        std::size_t needed = m_length + static_cast<std::size_t>(length) + 1;
        if (needed > m_size) grow(needed);
        std::memcpy(m_data + m_length, chunk, static_cast<std::size_t>(length));
        m_length += static_cast<std::size_t>(length);
        m_data[m_length] = '\0';
    }
    // Keeps the allocation for the next run of text; the old bytes are simply overwritten.
    void clear() { m_length = 0; }

private:
    static const std::size_t kInitialBytes = 2048;

    void grow(std::size_t needed) {
        std::size_t size = m_size;
        while (size < needed) size *= 2;
        // realloc carries the text held so far into the new block, which may lie elsewhere.
        char* data = static_cast<char*>(std::realloc(m_data, size));
        if (data == nullptr) std::exit(1);
        m_data = data;
        m_size = size;
    }

    char* m_data;
    std::size_t m_size;
    std::size_t m_length = 0;
};

void copy_on_start(void* copy, const XML_Char*, const XML_Char**) {
    static_cast<TextCopy*>(copy)->clear();
}
void copy_on_end(void* copy, const XML_Char*) { static_cast<TextCopy*>(copy)->clear(); }
void copy_on_pi(void* copy, const XML_Char*, const XML_Char*) {
    static_cast<TextCopy*>(copy)->clear();
}
// Expat sends here what has no handler of its own: text, but also comments, CDATA marks and the
// DOCTYPE. It piles up until the next tag or instruction clears it.
void copy_on_default(void* copy, const XML_Char* chunk, int length) {
    static_cast<TextCopy*>(copy)->append(chunk, length);
}

}  // namespace

bool parse_floor(const std::string& doc) {
    Engine engine(nullptr);
    XML_SetElementHandler(engine.get(), on_start, on_end);
    XML_SetProcessingInstructionHandler(engine.get(), on_pi);
    // A default handler set this way also stops expat from expanding internal entities in text, so
    // a reference arrives as written.
    XML_SetDefaultHandler(engine.get(), on_default);
    return engine.parse(doc);
}

bool parse_floor_copy(const std::string& doc) {
    // Declared before the Engine, so it is destroyed after the parser that holds its address.
    TextCopy copy;
    Engine engine(&copy);
    XML_SetElementHandler(engine.get(), copy_on_start, copy_on_end);
    XML_SetProcessingInstructionHandler(engine.get(), copy_on_pi);
    XML_SetDefaultHandler(engine.get(), copy_on_default);
    return engine.parse(doc);
}

bool parse_expat_lexical(const std::string& doc) {
    Engine engine(nullptr);
    XML_Parser parser = engine.get();
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetProcessingInstructionHandler(parser, on_pi);
    // With no default handler set, internal entities are expanded and their text arrives here.
    XML_SetCharacterDataHandler(parser, on_text);
    XML_SetCommentHandler(parser, on_comment);
    XML_SetCdataSectionHandler(parser, on_cdata_edge, on_cdata_edge);
    XML_SetXmlDeclHandler(parser, on_xmldecl);
    XML_SetDoctypeDeclHandler(parser, on_doctype_start, on_doctype_end);
    return engine.parse(doc);
}

}  // namespace bench
