// SPDX-License-Identifier: MIT
// ScannerProbe: drives the pending-text operations and the XML-declaration
// scanner of XMLParser directly, on arbitrary bytes, and checks after every
// step that nothing left the pending-text buffer.
#ifndef DVEXPXML_FUZZ_SCANNER_PROBE_H
#define DVEXPXML_FUZZ_SCANNER_PROBE_H

#include <dvexpxml/xml_parser.h>

#include <string>

#include "byte_reader.h"

namespace fuzz {

class ScannerProbe : public XMLParser {
public:
    // An engine that is never fed: only the buffer operations are used.
    explicit ScannerProbe(int keep_white) : XMLParser(keep_white, 1) {}

    // Fills the pending text with `text` (first `cut` bytes by buf_init, the
    // rest by buf_append), splits it with buf_attributes and checks the tokens.
    void scan(const std::string& text, size_t cut);

    // Runs a sequence of pending-text operations chosen by the input.
    void edit(ByteReader& input);

private:
    std::string pending() const;
    void check_pending() const;
    void check_tokens(const std::string& original, int count) const;
    void check_token_classes();
    void trim_leading();
    void trim_trailing();
    void trim_marker(ByteReader& input);
    void normalize();
    void search(ByteReader& input);
};

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_SCANNER_PROBE_H
