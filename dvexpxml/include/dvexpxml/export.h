// The one export macro of libdvexpxml.
//
// The library is built with hidden visibility; everything that belongs to its
// public interface is marked DVEXPXML_API. Consumers see the same macro as a
// plain default-visibility attribute, which is harmless on an import.
#ifndef DVEXPXML_EXPORT_H
#define DVEXPXML_EXPORT_H

#if defined(_WIN32)
#  if defined(DVEXPXML_BUILDING)
#    define DVEXPXML_API __declspec(dllexport)
#  else
#    define DVEXPXML_API __declspec(dllimport)
#  endif
#else
#  define DVEXPXML_API __attribute__((visibility("default")))
#endif

#endif  // DVEXPXML_EXPORT_H
