// Whole numbers read from text the way atoi does, without its overflow.
#include "listing/number.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The blanks that atoi skips in the "C" locale.
bool IsSkippedBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return static_cast<unsigned char>(c) - unsigned{'0'} <= 9;
}

// Eight bytes that are all digits, read as one number, eight at a time (the
// widest field's numbers take two rounds instead of ten). False when any of
// them is no digit.
bool ReadEightDigits(const char* p, uint64_t* value) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        uint64_t bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        // Each byte in '0'..'9': its high half is 3, and adding 6 keeps it 3.
        constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
        constexpr uint64_t kThrees = 0x3030303030303030u;
        if ((bytes & kHigh) != kThrees || ((bytes + 0x0606060606060606u) & kHigh) != kThrees)
            return false;
        uint64_t v = bytes - kThrees; // the first digit in the lowest byte
        v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
        v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
        v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
        *value = v;
        return true;
    }
}

} // namespace

int ConvertNumber(const char* text, size_t length) {
    const char* stop = nullptr;
    return ConvertNumber(text, length, &stop);
}

int ConvertNumber(const char* text, size_t length, const char** stop) {
    *stop = text;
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
    uint64_t eight = 0;
    while (end - p >= 8 && magnitude < kBeyond && ReadEightDigits(p, &eight)) {
        magnitude = magnitude * 100000000 + static_cast<int64_t>(eight);
        p += 8;
    }
    for (; p < end && IsDigit(*p); ++p)
        if (magnitude < kBeyond)
            magnitude = magnitude * 10 + (*p - '0');
    *stop = p;
    if (negative)
        return magnitude > -int64_t{INT32_MIN} ? INT32_MIN : static_cast<int>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int>(magnitude);
}
