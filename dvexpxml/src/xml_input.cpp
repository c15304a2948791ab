// SPDX-License-Identifier: MIT
// XMLParser::parse: the route of the owner's bytes to the engine.
//
// Every piece passes the same stages, in this order, each owning the bytes it
// keeps and calling only the next one:
//   1. settle_encoding  EncodingSettler: the owner's name or the declared one,
//                       before any byte goes on (the head collected meanwhile
//                       goes on first);
//   2. decode           DecodedInput: an encoding the engine does not read is
//                       decoded into UTF-8 by its TextDecoder (make_decoder),
//                       which holds the bytes of a character a piece cuts;
//   3. carry_line_ends  the last bytes of a piece that may start a line end,
//                       passed on with the next piece;
//   4. defer            DeferredInput: pieces kept back while the engine
//                       holds a long unfinished token;
//   5. feed_engine      the engine, in parts it can take.
// Input that brings the engine nothing new (an empty piece, or one whose
// bytes the decoder holds) stops at the deferral, so the engine never reads
// its unfinished token again for nothing.
#include <dvexpxml/xml_parser.h>

#include <cstring>
#include <memory>
#include <utility>

#include "decoder_factory.h"
#include "encoding_catalog.h"
#include "xml_block.h"
#include "xml_parser_internals.h"

int XMLParser::parse(const char* piece, int length, int is_final) {
    // Input the engine refuses goes to it as it is, for its own error.
    if (length < 0 || (piece == nullptr && length != 0)) {
        return feed_engine(piece, length, is_final);
    }
    if (!m_internals->settler.settled()) return settle_encoding(piece, length, is_final);
    return decode(piece, length, is_final);
}

int XMLParser::settle_encoding(const char* piece, int length, int is_final) {
    dvexpxml::detail::EncodingSettler& settler = m_internals->settler;
    if (!settler.settle(piece, length, is_final != 0)) return 1;
    std::unique_ptr<dvexpxml::detail::TextDecoder> decoder =
        dvexpxml::detail::make_decoder(settler.name(), settler.family(), settler.named_by_owner());
    if (decoder != nullptr) {
        // The engine then reads UTF-8 and ignores the declared name (its
        // declaration event still shows the name as written).
        XML_SetEncoding(m_parser, "UTF-8");
        // Byte spans count the owner's bytes: the decoder notes how they map
        // onto the UTF-8, but only for an owner that tracks positions.
        dvexpxml::detail::DecodedInput& decoded = m_internals->decoded;
        decoded.start(std::move(decoder), settler.byte_order_mark(), m_internals->spans.tracking());
        m_internals->spans.map_through(decoded.runs());
    } else if (settler.family() == dvexpxml::detail::InputFamily::ebcdic) {
        // An EBCDIC document whose declaration names no code page that
        // iconv reads: the engine is told that name (or, for none or one of
        // its own, "EBCDIC"), which it refuses as an unknown encoding,
        // rather than reading the EBCDIC bytes as its own and failing on them.
        const char* name = settler.name();
        if (name == nullptr || dvexpxml::detail::is_engine_name(name)) name = "EBCDIC";
        XML_SetEncoding(m_parser, name);
    }
    if (settler.head_length() > 0) {
        const int last = is_final && length == 0;
        const int accepted = decode(settler.head(), settler.head_length(), last);
        settler.forget_head();
        if (!accepted || length == 0) return accepted;
    }
    return decode(piece, length, is_final);
}

int XMLParser::decode(const char* data, int length, int is_final) {
    dvexpxml::detail::DecodedInput& decoded = m_internals->decoded;
    if (!decoded.decodes()) return carry_line_ends(data, length, is_final);
    do {
        const auto utf8 = decoded.next(data, length, is_final != 0);
        if (!carry_line_ends(utf8.data, utf8.length, is_final && length == 0)) return 0;
    } while (length > 0);
    return 1;
}

namespace {

// Room for the carried bytes and the first bytes of the next piece.
const int kJoinedBytes = 8;

// How many bytes at the end of a non-final piece to carry into the next one.
// The engine's answers would otherwise depend on where the pieces end, which
// the owner must not see:
//  - a document's lone first byte: the engine settles the encoding on it
//    (a UTF-16LE document without a byte order mark opening with "\n\0" is
//    read as UTF-8 and fails on the NUL);
//  - a carriage return within the last three bytes (its LF, or the rest of
//    a UTF-16 line end, may open the next piece): after the root element the
//    engine counts such a CR and the LF after it as two line ends.
int bytes_to_carry(const char* data, int length, bool first) {
    if (first && length == 1) return 1;
    for (int back = 1; back <= 3 && back <= length; ++back) {
        if (data[length - back] == '\r') return back;
    }
    return 0;
}

}  // namespace

int XMLParser::carry_line_ends(const char* data, int length, int is_final) {
    // The carried bytes go first, with as much of this piece as fills a small
    // block (whose own end may carry bytes again).
    while (m_internals->carry_len > 0) {
        char joined[kJoinedBytes];
        const int carried = m_internals->carry_len;
        const int taken = length < kJoinedBytes - carried ? length : kJoinedBytes - carried;
        std::memcpy(joined, m_internals->carry, static_cast<std::size_t>(carried));
        if (taken > 0) {
            std::memcpy(joined + carried, data, static_cast<std::size_t>(taken));
            data += taken;
            length -= taken;
        }
        m_internals->carry_len = 0;
        if (!carry_tail(joined, carried + taken, is_final && length == 0)) return 0;
        if (length == 0) return 1;
    }
    return carry_tail(data, length, is_final);
}

int XMLParser::carry_tail(const char* data, int length, int is_final) {
    const bool first = !m_internals->carried_any;
    const int carry = is_final || length <= 0 ? 0 : bytes_to_carry(data, length, first);
    if (carry > 0) {
        std::memcpy(m_internals->carry, data + length - carry, static_cast<std::size_t>(carry));
        m_internals->carry_len = carry;
    }
    if (length - carry > 0) m_internals->carried_any = true;
    return defer(data, length - carry, is_final);
}

int XMLParser::defer(const char* data, int length, int is_final) {
    // An engine that failed keeps failing: nothing is kept back from it then.
    const bool failed = XML_GetErrorCode(m_parser) != XML_ERROR_NONE;
    // No new bytes give the engine nothing to read once it has started.
    if (length == 0 && !is_final && m_internals->engine_called && !failed) return 1;
    dvexpxml::detail::DeferredInput& deferred = m_internals->deferred;
    const long long engine_index =
        failed ? -1 : static_cast<long long>(XML_GetCurrentByteIndex(m_parser));
    if (deferred.keeps(data, length, is_final != 0, engine_index)) return 1;
    if (deferred.empty()) return feed_engine(data, length, is_final);
    // The piece joins the kept bytes, so the engine reads the unfinished
    // token once more, not twice; one that cannot join follows them.
    const bool joined = deferred.joins(length);
    if (joined) deferred.append(data, length);
    int accepted = feed_engine(deferred.data(), deferred.length(), joined && is_final);
    deferred.clear();
    if (accepted && !joined) accepted = feed_engine(data, length, is_final);
    return accepted;
}

namespace {

// Hands `length` (> 0) kept bytes to the engine as XML_Parse does once the
// engine holds input (copied into its input buffer, then parsed), and gives
// the kept block back in between: a long token's block would otherwise sit
// beside the engine's copy of it while the engine parses the token.
XML_Status parse_releasing(XML_Parser engine, const char* data, int length, int is_final,
                           dvexpxml::detail::DeferredInput& deferred) {
    void* room = XML_GetBuffer(engine, length);
    if (room == nullptr) return XML_STATUS_ERROR;
    std::memcpy(room, data, static_cast<std::size_t>(length));
    deferred.clear();
    return XML_ParseBuffer(engine, length, is_final);
}

// How many of the `length` bytes at `data` to hand the engine in one call:
// at most `most`, and never a part that ends within three bytes after a
// carriage return, for the same reason that the carry stage carries such
// bytes (see bytes_to_carry). `most` is at least 7, so a part is never empty.
int engine_part(const char* data, int length, int most) {
    if (length <= most) return length;
    for (int back = 1; back <= 3; ++back) {
        if (data[most - back] == '\r') return most - back;
    }
    return most;
}

}  // namespace

int XMLParser::feed_engine(const char* data, int length, int is_final) {
    dvexpxml::detail::DeferredInput& deferred = m_internals->deferred;
    XML_Status status = XML_STATUS_OK;
    m_internals->in_parse = true;
    do {
        const int part = engine_part(data, length, XMLParserInternals::kEnginePartBytes);
        const int last = is_final && part == length;
        status = part > 0 && deferred.ends_at(data + part)
                     ? parse_releasing(m_parser, data, part, last, deferred)
                     : XML_Parse(m_parser, data, part, last);
        m_internals->engine_called = true;
        // The engine may move or reuse its buffer in its next call.
        settle_run();
        if (part > 0) {
            data += part;
            length -= part;
        }
    } while (status == XML_STATUS_OK && length > 0);
    m_internals->in_parse = false;
    // The engine's buffer could not grow: the process ends, as it does when
    // one of the parser's own cannot.
    if (XML_GetErrorCode(m_parser) == XML_ERROR_NO_MEMORY) dvexpxml::detail::out_of_memory();
    return status == XML_STATUS_OK ? 1 : 0;
}
