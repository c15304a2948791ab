// SPDX-License-Identifier: MIT
// Harness: arbitrary bytes through the XML-declaration scanner, the
// pending-text operations and every XMLString rendering. None may read or
// write outside its buffers or end the process.
//
// Input: one byte choosing the probe, then the probe's own bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "byte_reader.h"
#include "formatter_probe.h"
#include "scanner_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader input(data, size);
    uint8_t choice = input.byte();
    switch (choice % 3) {
        case 0: {
            fuzz::ScannerProbe probe(choice & 0x80);
            // Several declarations on one object, so the token array grows and is reused.
            while (!input.empty()) {
                size_t cut = input.byte();
                std::string text = input.repeated_text(200, 64);
                probe.scan(text, cut);
            }
            break;
        }
        case 1: {
            fuzz::ScannerProbe probe(choice & 0x80);
            probe.edit(input);
            break;
        }
        default:
            fuzz::probe_formatter(input);
            break;
    }
    return 0;
}
