/*
 * Fills the listing store with made-up cities and houses up to its limits. The cities go in first
 * because each house copies its city's name from the store. Every value is computed from the row
 * number, so each run gives the same listing.
 */
#include "tools/full_listing.h"

#include "listing/listing_store.h"
#include "listing/text_field.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// A text of exactly size - 1 characters that starts with `head` and varies
// with `n`, so that sorting by it has work to do.
void FillWide(char* field, int size, const char* head, int n) {
    // size may be at most 96, this buffer's length. For n = 3 and head "City" the number is 3 *
    // 7919 = 23757, and the letters after "City23757" start at 'm'.
    char text[96];
    std::snprintf(text, sizeof text, "%s%05d", head, (n * 7919) % 100000);
    size_t length = std::strlen(text);
    for (int i = static_cast<int>(length); i < size - 1; ++i)
        text[i] = static_cast<char>('a' + (i + n) % 26);
    text[size - 1] = '\0';
    CopyField(field, size, text);
}

} // namespace

void MakeFullListing(FullListingKind kind) {
    ResetListing();
    for (int i = 0; i < kMaxCities; ++i) {
        char name[kCityNameSize];
        FillWide(name, kCityNameSize, "City", i);
        AddCity(name);
    }
    for (int row = 0; row < kMaxHouses; ++row) {
        const char* city = CityAt(kind == FullListingKind::OneCity ? 0 : row % kMaxCities).name;
        if (kind == FullListingKind::EveryFourthGone && row % 4 == 3)
            city = kDeletedCity;
        House house = {};
        FillWide(house.address, kAddressSize, "Street ", row);
        CopyField(house.city, kCityNameSize, city);
        // Row 1 gives -2147483644 and row 255, if there is one, -2147482882: both eleven
        // characters, and distinct for sorting.
        house.price = row == 0 ? INT32_MIN : -2147483647 + row * 3;
        house.bedrooms = row == 0 ? INT32_MIN : -1000000000 - (row * 31) % 256;
        house.bathrooms = row == 0 ? INT32_MAX : -1000000000 - (row * 17) % 256;
        FillWide(house.agentName, kAgentNameSize, "Agent", row);
        FillWide(house.agentPhone, kAgentPhoneSize, "555-", row);
        AddHouse(house);
    }
}
