// XMLString construction when memory runs out: the process ends with status 1.
#include <dvexpxml/xml_string.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <cstdio>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Caps the address space so that a 2 GiB block cannot be had.
void limit_address_space() {
    const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
    setrlimit(RLIMIT_AS, &limit);
}

TEST(XMLStringMemoryDeathTest, AllocationFailureEndsWithStatus1) {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator reports the failure itself";
    EXPECT_EXIT(
        {
            limit_address_space();
            XMLString s(INT_MAX);
            std::fputs(s.c_str(), stdout);
        },
        testing::ExitedWithCode(1), "^$");
}

}  // namespace
