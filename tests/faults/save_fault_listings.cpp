/*
 * Fills the one shared store to capacity with either of two repeatable listings, and composes the
 * text from that store, so asking for a text replaces the listing held.
 */
#include "tests/faults/save_fault_listings.h"

#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "listing/text_field.h"
#include "tests/support/new_house.h"

void MakeSaveFaultListing(int which) {
    ResetListing();
    for (int i = 0; i < kMaxCities; ++i) {
        const std::string name = "City" + std::string(11, static_cast<char>('a' + i));
        AddCity(name.c_str());
    }
    const char mark = which == 0 ? 'x' : 'y';
    for (int row = 0; row < kMaxHouses; ++row) {
        // Row 255 of listing 0 gives "1255" and 59 x's, 63 characters.
        const std::string address = std::to_string(1000 + row) + std::string(59, mark);
        AddHouse(NewHouse(address.c_str(), CityAt(row % kMaxCities).name,
                          100000 * (which + 1) + row, row % 9, row % 4));
        // Relies on the reset above: the house just added sits at index row.
        House& house = HouseAt(row);
        CopyField(house.agentName, kAgentNameSize, std::string(15, mark).c_str());
        CopyField(house.agentPhone, kAgentPhoneSize, std::string(15, '0' + which).c_str());
    }
}

std::string SaveFaultListingText(int which) {
    MakeSaveFaultListing(which);
    const ListingText text = GetDataBufferAndSize();
    return std::string(text.data.get(), text.length);
}
