// What the user types into a field of a city or a house, checked against
// what a listing file can carry and read back unchanged.
#pragma once

#include <cstdint>

enum class TypedText {
    CityName,  // Add City: may be empty (it reads back), but one word
    Address,   // not empty
    HouseCity, // not empty, one word
    AgentName,
    AgentPhone, // one word
};

enum class TypedNumber { Price, Bedrooms, Bathrooms };

// Trims blanks and tabs around `text`, in place. Returns the message for the
// first rule the text breaks, null when it can be saved as it now stands.
const char* CheckTypedText(TypedText field, char* text);

// Trims `text` in place and reads it into *value: an optional sign and
// digits within the 32-bit range; an empty text is 0. Returns the message
// when it is no such number (*value is then left alone), else null.
const char* CheckTypedNumber(TypedNumber field, char* text, int32_t* value);

// A phone with an empty agent's name would be lost when read back.
const char* CheckAgent(const char* name, const char* phone);
