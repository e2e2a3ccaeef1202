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

// Reads the fields as the user left them: the price as atoi reads its text,
// the room counts as signed numbers.
HouseFields ReadHouseFields(Window dialog);
// Offers the listing's cities in the city field's list, in table order.
void FillCityChoices(Window dialog);
