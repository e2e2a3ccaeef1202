// A house as Add House gives one to the store: its texts and numbers, no
// agent. For tests that add houses without the dialog.
#pragma once

#include <cstdint>

#include "listing/listing_store.h"
#include "listing/text_field.h"

inline House NewHouse(const char* address, const char* city, int32_t price, int32_t bedrooms,
                      int32_t bathrooms) {
    House house = {};
    CopyField(house.address, kAddressSize, address);
    CopyField(house.city, kCityNameSize, city);
    house.price = price;
    house.bedrooms = bedrooms;
    house.bathrooms = bathrooms;
    return house;
}
