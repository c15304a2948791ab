// SPDX-License-Identifier: MIT
#include "git_pager.h"

#include <strings.h>

#include <cstdlib>
#include <initializer_list>

bool git_pager_in_use(const char* value) {
    if (value == nullptr || *value == '\0') return false;
    for (const char* word : {"true", "yes", "on"}) {
        if (::strcasecmp(value, word) == 0) return true;
    }
    char* end = nullptr;
    long number = std::strtol(value, &end, 10);
    // All of the text must be a number: "1" is true, while "0", "1x" and "abc" are false.
    return end != value && *end == '\0' && number != 0;
}
