// Number conversion and fixed-width text fields.
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "listing/number.h"
#include "listing/text_field.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

// The large numbers probe both ends of int. 2147483648 is one above INT_MAX and must stay at
// INT_MAX; 4294967298 is 2^32 + 2 and would come out as 2 if the digits simply wrapped around.
TEST(ConvertNumberTest, ReadsLikeAtoiAndSaturates) {
    struct Case {
        std::string text;
        int value;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"+", 0},
        {"- 5", 0},
        {"42", 42},
        {" \t\r\v\f\n-17x", -17},
        {"+008 9", 8},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"4294967298", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertNumber(c.text.data(), c.text.size()), c.value) << "[" << c.text << "]";
    // Only the given bytes are read.
    EXPECT_EQ(ConvertNumber("1234", 2), 12);
    EXPECT_EQ(ConvertNumber(nullptr, 0), 0);
}

// Only text that is valid UTF-8 as a whole is cut back to a character boundary. "abcd\xC3\xA9" has
// 6 bytes, so the C3 that would fit as the fifth is dropped with its partner; with \xFF appended
// the text is no longer UTF-8, and the plain cut at 5 bytes keeps the C3.
TEST(CopyFieldTest, CutsToTheFieldWithoutSplittingAUtf8Character) {
    struct Case {
        const char* name;
        std::string text;
        std::string kept; // in a 6-byte field: at most 5 bytes
    };
    const Case cases[] = {
        {"fits", "abcde", "abcde"},
        {"ascii cut", "abcdefgh", "abcde"},
        {"2-byte character at the cut", "abcd\xC3\xA9", "abcd"},
        {"3-byte character at the cut", "abc\xE2\x82\xAC", "abc"},
        {"4-byte character at the cut", "ab\xF0\x9F\x8F\xA0z", "ab"},
        {"character ending at the cut", "abc\xC3\xA9xyz", "abc\xC3\xA9"},
        {"latin-1 cut at the byte width", "abcd\xE9\xE9", "abcd\xE9"},
        {"invalid later on: byte width", "abcd\xC3\xA9\xFF", "abcd\xC3"},
        {"overlong form is not UTF-8", "abcd\xC0\xAF", "abcd\xC0"},
        {"surrogate is not UTF-8", "abc\xED\xA0\x80", "abc\xED\xA0"},
    };
    for (const Case& c : cases) {
        // Left uninitialized, so the comparison also depends on CopyField writing the terminator.
        char field[6];
        CopyField(field, sizeof field, c.text.c_str());
        EXPECT_EQ(std::string(field), c.kept) << c.name;
    }

    char field[kCityNameSize] = "Riverton";
    // The length 9 takes in the zero byte and "side" behind it.
    CopyField(field, kCityNameSize, "Lake\0side", 9); // stops at a terminator
    EXPECT_STREQ(field, "Lake");
    // Source and destination overlap here, one byte apart.
    CopyField(field, kCityNameSize, field + 1); // from within itself
    EXPECT_STREQ(field, "ake");
    CopyField(field, kCityNameSize, nullptr);
    EXPECT_STREQ(field, "");
}

} // namespace
