// Multibyte input converted to UTF-8 before expat reads it.
//
// expat reads an encoding it lacks through the unknown-encoding handler's map
// (xml_encoding.h), calling the handler's convert for every multibyte
// character several times and encoding the result as UTF-8 itself: a
// Shift_JIS document then parses at little more than half the speed of its
// UTF-8 form. For the multibyte encodings the parser therefore converts the
// input itself, with the same map and sequence table, and hands expat UTF-8
// (named to it as the input's encoding, so that it ignores the declared
// name). Whatever the map path would refuse becomes bytes that expat refuses
// the same way in UTF-8, at the same place: a byte or sequence with no
// character it can take becomes 0xFF, a sequence cut by the end of the
// document a lone lead byte. Single-byte encodings stay with the map, which
// expat reads as fast as UTF-8.
//
// The encoding is settled before any byte reaches the engine: the name given
// to the constructor, or else the one an ASCII XML declaration at the very
// start declares, collected across pieces up to its "?>" (at most
// kHeadBytes bytes; anything else leaves the input as it is).
#ifndef DVEXPXML_INPUT_TRANSCODER_H
#define DVEXPXML_INPUT_TRANSCODER_H

#include <cstdint>

#include "xml_encoding.h"

namespace dvexpxml::detail {

class InputTranscoder {
public:
    // `owner_encoding`: the name given to the parser's constructor, or null.
    explicit InputTranscoder(const char* owner_encoding);
    ~InputTranscoder();
    InputTranscoder(const InputTranscoder&) = delete;
    InputTranscoder& operator=(const InputTranscoder&) = delete;

    // Whether pieces must pass through here: while the encoding is being
    // settled, and for a document that is converted.
    bool engaged() const { return m_phase != Phase::passes; }
    // Whether the encoding is still to be settled.
    bool deciding() const { return m_phase == Phase::deciding; }
    // Whether the input is converted to UTF-8 (once settled).
    bool converts() const { return m_phase == Phase::converts; }

    // Settles the encoding with the next piece. Returns false when the piece
    // was taken whole into the head (the bytes collected while deciding) and
    // more are needed; true once settled: the head, when not empty, goes to
    // the engine first, then the rest of the piece left in `piece` `length`.
    bool decide(const char*& piece, int& length, bool is_final);
    // The bytes collected while deciding.
    const char* head() const { return m_head; }
    int head_length() const { return m_head_length; }
    // Forgets the head once it was handed on.
    void forget_head() { m_head_length = 0; }

    // UTF-8 of the next part of `data` (at most kChunkBytes of it), which
    // advances past what it converted; valid until the next call. A sequence
    // cut by the end of a piece waits for the next one.
    struct Converted {
        const char* data;
        int length;
    };
    Converted convert(const char*& data, int& length, bool is_final);

    // The unknown-encoding handler registered with expat, `transcoder` the
    // parser's own: it hands expat the single-byte encoding that settling
    // already built, when expat asks for that very name, instead of building
    // it again; any other name goes to fill_iconv_encoding.
    static int XMLCALL unknown_encoding(void* transcoder, const XML_Char* name, XML_Encoding* info);

    // Most bytes collected while deciding: room for any real declaration.
    static const int kHeadBytes = 512;
    // Most input bytes converted in one call.
    static const int kChunkBytes = 64 * 1024;

private:
    enum class Phase { deciding, passes, converts };

    // Settles on `name` (null: no name): converts when it is a multibyte
    // encoding that expat lacks and the handler would accept.
    void settle(const char* name);
    // Fills the UTF-8 tables below from the map and the two-byte sequences.
    void build_utf8_tables();
    // Appends the UTF-8 of what the `count` bytes at `bytes` stand for.
    unsigned char* put_sequence(unsigned char* out, const unsigned char* bytes, int count);

    Phase m_phase = Phase::deciding;
    // The constructor's name, or empty.
    char m_owner_name[64] = {};
    bool m_has_owner_name = false;
    // The head while deciding.
    char m_head[kHeadBytes] = {};
    int m_head_length = 0;
    // The encoding while converting, or the single-byte one kept for expat's
    // handler (under m_kept_name): expat's map of it, and its tables.
    int m_map[256] = {};
    IconvEncoding* m_encoding = nullptr;
    char m_kept_name[64] = {};
    const int* m_pairs = nullptr;  // its two-byte sequences' characters
    // The same as UTF-8, packed (the bytes from the lowest, their count in the
    // top byte; 0 for what put_sequence converts): by byte, and by row of the
    // byte that opens a two-byte sequence (row 0 for every other byte) * 256
    // + second byte. A common step is then two loads and three stores.
    std::uint32_t m_utf8_single[256] = {};
    unsigned short m_pair_row[256] = {};
    std::uint32_t* m_utf8_pairs = nullptr;
    // The start of a sequence that the previous piece cut, and its length.
    unsigned char m_held[4] = {};
    int m_held_length = 0;
    // The converted bytes of one call.
    unsigned char* m_block = nullptr;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_INPUT_TRANSCODER_H
