// The five fields of a house that Add House and the house page of the
// property sheet share: address, city, price, bedrooms and bathrooms.
#pragma once

#include <cstdint>

#include "listing/listing_store.h"
#include "platform/platform.h"

struct HouseFields {
    char address[kAddressSize];
    char city[kCityNameSize];
    int32_t price;
    int32_t bedrooms;
    int32_t bathrooms;
};

// Reads the fields as the listing file can keep them: texts trimmed of
// blanks and tabs, numbers whole. The first field that cannot be kept is
// refused where it is typed (a message, then its text selected) and false
// comes back. Texts that still show `stored`'s (null: none) pass as they
// stand.
bool ReadHouseFields(Window dialog, HouseFields* fields, const House* stored = nullptr);
// Offers the listing's cities in the city field's list, in table order.
void FillCityChoices(Window dialog);
// Typing in the fields stops at what their records hold.
void LimitHouseFields(Window dialog);
