// SPDX-License-Identifier: MIT
// The one export macro of libdvexpxml.
//
// The library is built with hidden visibility; everything that belongs to its
// public interface is marked DVEXPXML_API. Consumers see the same macro as a
// plain default-visibility attribute, which is harmless on an import.
// Inside an exported class, DVEXPXML_LOCAL keeps a private member function
// out of the dynamic symbol table: only the library itself calls it.
#ifndef DVEXPXML_EXPORT_H
#define DVEXPXML_EXPORT_H

#define DVEXPXML_API __attribute__((visibility("default")))
#define DVEXPXML_LOCAL __attribute__((visibility("hidden")))

#endif  // DVEXPXML_EXPORT_H
