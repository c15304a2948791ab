// SPDX-License-Identifier: MIT
// A 64-bit hash of an event's bytes. Equal hashes are always confirmed by
// comparing the bytes, so the hash only has to spread events well and fast.
#ifndef DVEXPXML_TOOLS_EVENT_HASH_H
#define DVEXPXML_TOOLS_EVENT_HASH_H

#include <cstddef>
#include <cstdint>

// The hash of `length` bytes at `data`.
std::uint64_t hash_event_bytes(const char* data, std::size_t length);

#endif  // DVEXPXML_TOOLS_EVENT_HASH_H
