// Typed texts and numbers against the listing file's rules: its fields are
// separated by commas, city names and phones are read as their first word,
// and reading a house stops at its first empty field.
#include "listing/typed_text.h"

#include <cstring>

#include "listing/listing_store.h"

namespace {

struct TextRules {
    const char* noComma;
    const char* oneWord;  // null: blanks inside are fine
    const char* notEmpty; // null: may be empty
    bool cityName;        // "deleted" marks removed houses: no city may take it
};

// In the order of TypedText.
const TextRules kTextRules[] = {
    {"The city cannot hold a comma.", "The city must be one word.", nullptr, true},
    {"The address cannot hold a comma.", nullptr, "The address cannot be empty.", false},
    {"The city cannot hold a comma.", "The city must be one word.", "The city cannot be empty.",
     true},
    {"The agent's name cannot hold a comma.", nullptr, nullptr, false},
    {"The phone number cannot hold a comma.", "The phone number must be one word.", nullptr, false},
};

const char* const kNumberMessages[] = {
    "The price must be a whole number.",
    "The number of bedrooms must be a whole number.",
    "The number of bathrooms must be a whole number.",
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void Trim(char* text) {
    const size_t length = std::strlen(text);
    size_t begin = 0;
    while (begin < length && IsBlank(text[begin]))
        ++begin;
    size_t end = length;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    std::memmove(text, text + begin, end - begin);
    text[end - begin] = '\0';
}

bool HasBlank(const char* text) {
    return std::strpbrk(text, " \t") != nullptr;
}

} // namespace

const char* CheckTypedText(TypedText field, char* text) {
    const TextRules& rules = kTextRules[static_cast<int>(field)];
    Trim(text);
    if (std::strchr(text, ',') != nullptr)
        return rules.noComma;
    if (rules.oneWord != nullptr && HasBlank(text))
        return rules.oneWord;
    if (rules.notEmpty != nullptr && text[0] == '\0')
        return rules.notEmpty;
    // A house given it would vanish from its city at once, as a removed one.
    if (rules.cityName && std::strcmp(text, kDeletedCity) == 0)
        return "deleted is reserved: choose another city name.";
    return nullptr;
}

const char* CheckTypedNumber(TypedNumber field, char* text, int32_t* value) {
    const char* message = kNumberMessages[static_cast<int>(field)];
    Trim(text);
    const char* p = text;
    if (*p == '\0') {
        *value = 0;
        return nullptr;
    }
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '\0')
        return message;
    const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
    int64_t magnitude = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return message;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            return message;
    }
    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return nullptr;
}

const char* CheckAgent(const char* name, const char* phone) {
    if (name[0] == '\0' && phone[0] != '\0')
        return "A phone number needs an agent's name.";
    return nullptr;
}
