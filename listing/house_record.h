// The fields of a house record as one table. Whatever compares, clears or
// copies houses field by field, and whatever shows a house field by field
// (the dialogs, the house property sheet, the house list), goes through
// it, so that a new field of House is added to the table once and every one
// of them follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "listing/listing_store.h"

enum class FieldKind { Text, Number };

struct HouseField {
    FieldKind kind;
    size_t offset; // where the field lies in House
    int size;      // its bytes; a text's terminator included
};

constexpr HouseField kHouseAddress = {FieldKind::Text, offsetof(House, address), kAddressSize};
constexpr HouseField kHouseCity = {FieldKind::Text, offsetof(House, city), kCityNameSize};
constexpr HouseField kHousePrice = {FieldKind::Number, offsetof(House, price), sizeof(int32_t)};
constexpr HouseField kHouseBedrooms = {FieldKind::Number, offsetof(House, bedrooms),
                                       sizeof(int32_t)};
constexpr HouseField kHouseBathrooms = {FieldKind::Number, offsetof(House, bathrooms),
                                        sizeof(int32_t)};
constexpr HouseField kHouseAgentName = {FieldKind::Text, offsetof(House, agentName),
                                        kAgentNameSize};
constexpr HouseField kHouseAgentPhone = {FieldKind::Text, offsetof(House, agentPhone),
                                         kAgentPhoneSize};

// Every field of House, in its order.
constexpr HouseField kHouseFields[] = {
    kHouseAddress,   kHouseCity,      kHousePrice,      kHouseBedrooms,
    kHouseBathrooms, kHouseAgentName, kHouseAgentPhone,
};

// The table lays the fields end to end over the whole record: a field added
// to House and not to the table does not build.
constexpr bool FieldsCoverHouse() {
    size_t next = 0;
    for (const HouseField& field : kHouseFields) {
        if (field.offset != next)
            return false;
        next += static_cast<size_t>(field.size);
    }
    return next == sizeof(House);
}
static_assert(FieldsCoverHouse(), "kHouseFields must list every field of House, in order");

inline char* FieldText(House& house, const HouseField& field) {
    return reinterpret_cast<char*>(&house) + field.offset;
}
inline const char* FieldText(const House& house, const HouseField& field) {
    return reinterpret_cast<const char*>(&house) + field.offset;
}
inline int32_t FieldNumber(const House& house, const HouseField& field) {
    int32_t value;
    std::memcpy(&value, FieldText(house, field), sizeof value);
    return value;
}
inline void SetFieldNumber(House& house, const HouseField& field, int32_t value) {
    std::memcpy(FieldText(house, field), &value, sizeof value);
}

// Every text empty, every number 0. Inline: the file reader clears every
// house it reads.
inline void ClearHouse(House& house) {
    for (const HouseField& field : kHouseFields) {
        if (field.kind == FieldKind::Text)
            FieldText(house, field)[0] = '\0';
        else
            SetFieldNumber(house, field, 0);
    }
}

// Whether two houses hold the same texts and numbers.
bool SameHouse(const House& a, const House& b);
bool SameField(const House& a, const House& b, const HouseField& field);

// Copies one field of `from` into house `row` of the listing; a new city
// takes the house's tally with it.
void PutHouseField(int row, const House& from, const HouseField& field);
