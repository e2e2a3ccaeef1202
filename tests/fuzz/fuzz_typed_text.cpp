// Fuzzes the checks of what the user types into the fields of a city, a
// house and its agent (listing/typed_text). What they stand for: a typed
// text is accepted exactly when, trimmed of the blanks and tabs around it,
// it reads back unchanged from a listing file (a phone with a comma aside:
// refused, though it would); a number is accepted exactly when it is a
// 32-bit whole number (or nothing, which is 0).
//
// The input: byte 0 picks the field (or the agent's pair of fields, or a
// number), the rest is the text as a field gives it: one line (a line break
// is a blank), ending at a NUL byte (which, for the agent, parts the name
// from the phone), cut to the field's width.
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "listing/text_field.h"
#include "listing/typed_text.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/listing_fuzzing.h"
#include "tests/support/new_house.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text a one-line field gives for `length` bytes: line breaks become
// blanks, a NUL ends it.
std::string FieldText(const uint8_t* data, size_t length) {
    std::string text;
    for (size_t i = 0; i < length && data[i] != 0; ++i)
        text += data[i] == '\n' || data[i] == '\r' ? ' ' : static_cast<char>(data[i]);
    return text;
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The fields a house is made of when the input sets only one of them.
struct TypedHouse {
    std::string cityName = "Hillcrest"; // the second city's
    std::string address = "12 Elm Street";
    std::string city = "Riverton";
    int32_t price = 950;
    int32_t bedrooms = 3;
    int32_t bathrooms = 2;
    std::string agentName = "Ann Smith";
    std::string agentPhone; // a phone needs a name: none, whatever the name typed
};

Listing gWritten;

// Whether the listing of two cities and one house made of `house` reads
// back from its file as it was written.
bool ReadsBack(const TypedHouse& house) {
    ResetListing();
    Check(AddCity("Riverton") && AddCity(house.cityName.c_str()), "a city was not added");
    Check(AddHouse(NewHouse(house.address.c_str(), house.city.c_str(), house.price, house.bedrooms,
                            house.bathrooms)),
          "a house was not added");
    CopyField(HouseAt(0).agentName, kAgentNameSize, house.agentName.c_str());
    CopyField(HouseAt(0).agentPhone, kAgentPhoneSize, house.agentPhone.c_str());
    gWritten = TheListing();
    ListingText text = GetDataBufferAndSize();
    Check(text.length > 0, "composing gave nothing");
    return ParseListing(std::move(text.data), text.length) && SameTables(TheListing(), gWritten);
}

struct TextField {
    TypedText kind;
    int width;
    std::string TypedHouse::*field;
};

const TextField kTextFields[] = {
    {TypedText::CityName, kCityNameSize, &TypedHouse::cityName},
    {TypedText::Address, kAddressSize, &TypedHouse::address},
    {TypedText::HouseCity, kCityNameSize, &TypedHouse::city},
    {TypedText::AgentName, kAgentNameSize, &TypedHouse::agentName},
    {TypedText::AgentPhone, kAgentPhoneSize, &TypedHouse::agentPhone},
};
constexpr size_t kTextFieldCount = sizeof kTextFields / sizeof kTextFields[0];

// The text cut to the field's width as the field cuts it, then checked:
// it must come out trimmed, and be accepted exactly when it reads back.
// A city's name, typed for a city or for a house, must read back both as a
// city and as the city of a house; an empty one only as a city (Add City
// takes one, no house can carry it).
void CheckText(const TextField& field, const std::string& typed) {
    char buf[kAddressSize];
    CopyField(buf, field.width, typed.c_str());
    const std::string expected = Trimmed(buf);
    const char* message = CheckTypedText(field.kind, buf);
    Check(expected == buf, "the check did not trim the text, or changed more");

    TypedHouse house;
    house.*field.field = buf;
    if (field.kind == TypedText::CityName || field.kind == TypedText::HouseCity) {
        house.cityName = buf;
        if (field.kind == TypedText::HouseCity || buf[0] != '\0')
            house.city = buf;
    }
    const bool readsBack = ReadsBack(house);
    // A phone is the line's last field: one with a comma would read back,
    // but is refused all the same, like every other field's comma.
    const bool commaInPhone =
        field.kind == TypedText::AgentPhone && std::strchr(buf, ',') != nullptr;
    // "deleted" reads back, but marks removed houses: no city may take it.
    const bool reservedCity =
        (field.kind == TypedText::CityName || field.kind == TypedText::HouseCity) &&
        std::strcmp(buf, kDeletedCity) == 0;
    if (message == nullptr)
        Check(readsBack, "an accepted text does not read back");
    else
        Check(!readsBack || commaInPhone || reservedCity, "a text that reads back was refused");
}

// The agent's pair, as the property sheet takes it: each field checked, then
// the two together.
void CheckAgentPair(const std::string& name, const std::string& phone) {
    char nameBuf[kAgentNameSize];
    char phoneBuf[kAgentPhoneSize];
    CopyField(nameBuf, kAgentNameSize, name.c_str());
    CopyField(phoneBuf, kAgentPhoneSize, phone.c_str());
    const bool accepted = CheckTypedText(TypedText::AgentName, nameBuf) == nullptr &&
                          CheckTypedText(TypedText::AgentPhone, phoneBuf) == nullptr &&
                          CheckAgent(nameBuf, phoneBuf) == nullptr;
    TypedHouse house;
    house.agentName = nameBuf;
    house.agentPhone = phoneBuf;
    if (accepted)
        Check(ReadsBack(house), "an accepted agent does not read back");
    else
        Check(!ReadsBack(house) || std::strchr(phoneBuf, ',') != nullptr,
              "an agent that reads back was refused");
}

// A 32-bit whole number: an optional sign and digits; nothing is 0.
bool ReadWholeNumber(const std::string& text, int32_t* value) {
    if (text.empty()) {
        *value = 0;
        return true;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin; // from_chars takes no plus sign
    int64_t read = 0;
    const auto [stop, error] = std::from_chars(begin, end, read);
    if (error != std::errc() || stop != end || read < INT32_MIN || read > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(read);
    return true;
}

void CheckNumber(TypedNumber kind, const std::string& typed) {
    std::string buf = typed;
    constexpr int32_t kUntouched = 0x5EED;
    int32_t value = kUntouched;
    const char* message = CheckTypedNumber(kind, buf.data(), &value);
    Check(std::string(buf.c_str()) == Trimmed(typed), "the check did not trim the number");
    int32_t expected = 0;
    if (!ReadWholeNumber(Trimmed(typed), &expected)) {
        Check(message != nullptr, "a text that is no whole number was accepted");
        Check(value == kUntouched, "a refused number changed the value");
        return;
    }
    Check(message == nullptr, "a whole number was refused");
    Check(value == expected, "a number was read as another");
    TypedHouse house;
    house.price = kind == TypedNumber::Price ? value : house.price;
    house.bedrooms = kind == TypedNumber::Bedrooms ? value : house.bedrooms;
    house.bathrooms = kind == TypedNumber::Bathrooms ? value : house.bathrooms;
    Check(ReadsBack(house), "an accepted number does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t pick = data[0] % (kTextFieldCount + 4);
    const uint8_t* rest = data + 1;
    const size_t length = size - 1;
    if (pick < kTextFieldCount) {
        CheckText(kTextFields[pick], FieldText(rest, length));
    } else if (pick == kTextFieldCount) {
        const void* nul = std::memchr(rest, 0, length);
        const size_t nameLength = nul != nullptr ? static_cast<const uint8_t*>(nul) - rest : length;
        const size_t phoneAt = nul != nullptr ? nameLength + 1 : length;
        CheckAgentPair(FieldText(rest, nameLength), FieldText(rest + phoneAt, length - phoneAt));
    } else {
        // Numbers are checked as typed, whatever their length.
        std::string typed(reinterpret_cast<const char*>(rest), length);
        typed = typed.c_str();
        CheckNumber(static_cast<TypedNumber>(pick - kTextFieldCount - 1), typed);
    }
    return 0;
}
