// Fixed-width text fields: copying a text into one, cut to fit.
#include "listing/text_field.h"

#include <cstring>

namespace {

bool IsContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const unsigned char* s, size_t length) {
    size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        size_t extra = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (length - i <= extra)
            return false;
        if (s[i + 1] < low || s[i + 1] > high)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if (!IsContinuationByte(s[i + k]))
                return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

void CopyField(char* field, int size, const char* text, size_t length) {
    if (field == nullptr || size <= 0)
        return;
    if (text == nullptr)
        length = 0;
    // The text ends at its terminator if it has one within `length`.
    if (length > 0) {
        const void* zero = std::memchr(text, '\0', length);
        if (zero != nullptr)
            length = static_cast<size_t>(static_cast<const char*>(zero) - text);
    }
    size_t kept = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Cutting a valid UTF-8 text: step back to the start of the character
    // that would be split. Other 8-bit text is cut at the byte width.
    if (kept < length && IsValidUtf8(bytes, length))
        while (kept > 0 && IsContinuationByte(bytes[kept]))
            --kept;
    if (kept > 0)
        std::memmove(field, text, kept); // the text may be the field itself
    field[kept] = '\0';
}

void CopyField(char* field, int size, const char* text) {
    CopyField(field, size, text, text == nullptr ? 0 : std::strlen(text));
}
