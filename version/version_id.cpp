// SPDX-License-Identifier: MIT
// The version stamp: two exported functions that print, or format into a
// buffer, one line naming this deliverable, its release and its build date.
// The same code in every deliverable; each compiles it with its own inputs
// (version_inputs.h, written per target by dvexpxml_stamp_version).
#include <cstring>

#include "norvo.h"
#include "version_inputs.h"

#define DVEXPXML_VERID_JOIN_(a, b) a##b
#define DVEXPXML_VERID_JOIN(a, b) DVEXPXML_VERID_JOIN_(a, b)
#define DVEXPXML_VERID_PRINT DVEXPXML_VERID_JOIN(DVEXPXML_VERID_SYMBOL, _print_verid)
#define DVEXPXML_VERID_SPRINTF DVEXPXML_VERID_JOIN(DVEXPXML_VERID_SYMBOL, _sprintf_verid)
#define DVEXPXML_VERID_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kNameWidth = 33;  // the name is padded to this width, never cut

bool has_comment() { return std::strlen(DVEXPXML_VERID_COMMENT) != 0; }

}  // namespace

DVEXPXML_VERID_EXPORT void DVEXPXML_VERID_PRINT(void);
DVEXPXML_VERID_EXPORT char* DVEXPXML_VERID_SPRINTF(char* buffer);

// Writes the version line to the host's message output.
void DVEXPXML_VERID_PRINT(void) {
    if (has_comment())
        host_print_message(0, "%-*s %s \"%s\" (%s)\n", -1, kNameWidth, DVEXPXML_VERID_NAME,
                           DVEXPXML_VERID_RELEASE, DVEXPXML_VERID_COMMENT, DVEXPXML_VERID_DATE);
    else
        host_print_message(0, "%-*s %s (%s)\n", -1, kNameWidth, DVEXPXML_VERID_NAME,
                           DVEXPXML_VERID_RELEASE, DVEXPXML_VERID_DATE);
}

// Writes the version line, NUL-terminated, into the caller's buffer and returns it.
char* DVEXPXML_VERID_SPRINTF(char* buffer) {
    if (has_comment())
        host_format_message(buffer, "%-*s %s \"%s\" (%s)\n", -1, kNameWidth, DVEXPXML_VERID_NAME,
                            DVEXPXML_VERID_RELEASE, DVEXPXML_VERID_COMMENT, DVEXPXML_VERID_DATE);
    else
        host_format_message(buffer, "%-*s %s (%s)\n", -1, kNameWidth, DVEXPXML_VERID_NAME,
                            DVEXPXML_VERID_RELEASE, DVEXPXML_VERID_DATE);
    return buffer;
}
