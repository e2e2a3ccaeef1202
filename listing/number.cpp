// Whole numbers read from text the way atoi does, without its overflow.
#include "listing/number.h"

#include <cstdint>

namespace {

// The blanks that atoi skips in the "C" locale.
bool IsSkippedBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int ConvertNumber(const char* text, size_t length) {
    if (text == nullptr)
        return 0;
    const char* p = text;
    const char* end = text + length;
    while (p < end && IsSkippedBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Magnitudes beyond 2^31 all saturate, so the sum stops growing there.
    constexpr int64_t kBeyond = int64_t{INT32_MAX} + 2;
    int64_t magnitude = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (magnitude < kBeyond)
            magnitude = magnitude * 10 + (*p - '0');
    if (negative)
        return magnitude > -int64_t{INT32_MIN} ? INT32_MIN : static_cast<int>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int>(magnitude);
}
