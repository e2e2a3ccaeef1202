// Fuzzes the listing store with sequences of the operations the commands and
// dialogs make: adding cities and houses (a full table reuses a removed
// house's row), selecting a city and removing one of its houses, moving a
// house to another city, filling the table, reading the listing back from
// its own text, emptying it. After each step every city's tally must equal a
// fresh recount, and each operation must have done what it says, to the
// tables and to the views it told.
//
// The input is read three bytes a step: the operation, then its two
// arguments.
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "listing/text_field.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/listing_fuzzing.h"
#include "tests/support/new_house.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// City texts of cities and houses: repeated names, the tombstone's name, an
// empty one and one longer than its field (kept cut).
const char* const kNames[] = {
    "Riverton", "Lakeside", "deleted", "", "Hillcrest", "Longcitynamebeyonditsfield",
};
constexpr unsigned kNameCount = sizeof kNames / sizeof kNames[0];

const char* const kAddresses[] = {"12 Elm Street", "4 Oak Avenue", "", "12 Elm Street"};
constexpr unsigned kAddressCount = sizeof kAddresses / sizeof kAddresses[0];

// The text a field of `size` bytes keeps of `text`.
struct KeptText {
    char text[kAddressSize];
};
KeptText Kept(const char* text, int size) {
    KeptText kept;
    CopyField(kept.text, size, text);
    return kept;
}

bool IsFirstOfItsName(const Listing& listing, int city) {
    for (int j = 0; j < city; ++j)
        if (std::strcmp(listing.cities[j].name, listing.cities[city].name) == 0)
            return false;
    return true;
}

int FirstCityNamed(const Listing& listing, const char* name) {
    for (int i = 0; i < listing.cityCount; ++i)
        if (std::strcmp(listing.cities[i].name, name) == 0)
            return i;
    return -1;
}

int FirstTombstone(const Listing& listing) {
    for (int row = 0; row < listing.houseCount; ++row)
        if (std::strcmp(listing.houses[row].city, kDeletedCity) == 0)
            return row;
    return -1;
}

// The row the next house takes, -1 for none: the next free one, else, with
// no city named "deleted", the first removed house's.
int RowForNextHouse(const Listing& listing) {
    if (listing.houseCount < kMaxHouses)
        return listing.houseCount;
    return FirstCityNamed(listing, kDeletedCity) < 0 ? FirstTombstone(listing) : -1;
}

// Tallies against a fresh recount, and each city's houses as listed.
void CheckTallies() {
    const Listing& listing = TheListing();
    Check(listing.cityCount >= 0 && listing.cityCount <= kMaxCities, "city count out of range");
    Check(listing.houseCount >= 0 && listing.houseCount <= kMaxHouses, "house count out of range");
    for (int i = 0; i < listing.cityCount; ++i) {
        const char* name = listing.cities[i].name;
        int count = 0;
        for (int row = 0; row < listing.houseCount; ++row)
            count += std::strcmp(listing.houses[row].city, name) == 0 ? 1 : 0;
        const int tally = IsFirstOfItsName(listing, i) ? count : 0;
        Check(listing.cities[i].houseCount == tally, "a tally differs from a recount");
        const CityHouses houses = HousesOfCity(i);
        Check(houses.count == count, "a city lists other houses than bear its name");
        for (int k = 0; k < houses.count; ++k)
            Check(std::strcmp(listing.houses[houses.rows[k]].city, name) == 0 &&
                      (k == 0 || houses.rows[k] > houses.rows[k - 1]),
                  "a city lists a house not its own, or out of table order");
    }
    Check(HasRoomForHouse() == (RowForNextHouse(listing) >= 0),
          "the room for a house is told wrongly");
}

// Snapshots, kept static: a listing is too big for the stack frames
// libFuzzer gives us comfortably.
Listing gBefore;

void StepAddCity(uint8_t arg, uint8_t) {
    const char* name = kNames[arg % kNameCount];
    const bool room = gBefore.cityCount < kMaxCities;
    Check(AddCity(name) == room, "Add City was refused with room, or taken without");
    const Listing& listing = TheListing();
    if (!room) {
        Check(SameTables(listing, gBefore) && Heard().citiesAdded == 0,
              "a refused city changed something");
        return;
    }
    Check(listing.cityCount == gBefore.cityCount + 1 &&
              std::strcmp(listing.cities[gBefore.cityCount].name, Kept(name, kCityNameSize).text) ==
                  0,
          "a city was not added as the last row");
    Check(Heard().citiesAdded == 1 && Heard().lastCityIndex == gBefore.cityCount,
          "the tree did not hear of the new city once, at its index");
}

void StepAddHouse(uint8_t arg, uint8_t arg2) {
    gBefore = TheListing();
    ForgetHeard();
    const char* address = kAddresses[arg2 % kAddressCount];
    const char* city = kNames[(arg2 / kAddressCount) % kNameCount];
    const int price = arg * 1000 - 50000;
    const int row = RowForNextHouse(gBefore);
    Check(AddHouse(NewHouse(address, city, price, arg % 5, arg % 3)) == (row >= 0),
          "Add House was refused with a row for it, or taken without");
    const Listing& listing = TheListing();
    if (row < 0) {
        Check(SameTables(listing, gBefore) && Heard().housesAdded == 0,
              "a refused house changed something");
        return;
    }
    const House& house = listing.houses[row];
    Check(listing.houseCount == (row == gBefore.houseCount ? row + 1 : gBefore.houseCount),
          "the house count is wrong after Add House");
    Check(std::strcmp(house.address, Kept(address, kAddressSize).text) == 0 &&
              std::strcmp(house.city, Kept(city, kCityNameSize).text) == 0 &&
              house.price == price && house.bedrooms == arg % 5 && house.bathrooms == arg % 3 &&
              house.agentName[0] == '\0' && house.agentPhone[0] == '\0',
          "a house was not written as added");
    for (int other = 0; other < listing.houseCount; ++other)
        Check(other == row ||
                  std::memcmp(&listing.houses[other], &gBefore.houses[other], sizeof(House)) == 0,
              "Add House changed another house");
    Check(Heard().housesAdded == 1 && Heard().lastHouseRow == row,
          "the list did not hear of the new house once, at its row");
}

// A city (or none, or one past the table) is selected and its k-th house
// removed; k runs from -1 to one past its houses.
void StepRemove(uint8_t arg, uint8_t arg2) {
    SetSelectedCity(arg % (gBefore.cityCount + 2) - 1);
    gBefore = TheListing();
    const int selected = gBefore.selectedCity;
    const bool inUse = selected >= 0 && selected < gBefore.cityCount;
    const CityHouses houses = HousesOfCity(selected);
    const int k = arg2 % (houses.count + 2) - 1;
    RemoveHouse(k);
    const Listing& listing = TheListing();
    if (!inUse || k < 0 || k >= houses.count) {
        Check(SameTables(listing, gBefore) && Heard().housesRemoved == 0,
              "a removal of nothing changed something");
        return;
    }
    const int row = houses.rows[k];
    Check(std::strcmp(listing.houses[row].city, kDeletedCity) == 0,
          "the removed house is no tombstone");
    Check(listing.houseCount == gBefore.houseCount, "a removal changed the house count");
    Check(Heard().housesRemoved == 1 && Heard().lastRemovedPosition == k &&
              Heard().lastRemovedRow == row,
          "the list did not hear of the removal once, at its place");
}

void StepMoveHouse(uint8_t arg, uint8_t arg2) {
    const int row = arg % (gBefore.houseCount + 1);
    const char* city = kNames[arg2 % kNameCount];
    SetHouseCity(row, city);
    const Listing& listing = TheListing();
    if (row == gBefore.houseCount) {
        Check(SameTables(listing, gBefore), "moving a house past the table changed something");
        return;
    }
    Check(std::strcmp(listing.houses[row].city, Kept(city, kCityNameSize).text) == 0,
          "a moved house does not bear its new city");
}

// Houses added until the table has no room (a few more are then refused).
void StepFill(uint8_t arg, uint8_t arg2) {
    for (int tries = 0; tries < kMaxHouses + 3; ++tries) {
        const bool room = HasRoomForHouse();
        StepAddHouse(static_cast<uint8_t>(arg + tries), static_cast<uint8_t>(arg2 + tries));
        CheckTallies();
        if (!room)
            break;
    }
}

// Whether the file carries every house whole: a house with an empty address
// or city text loses its later fields when read.
bool HousesCarried(const Listing& listing) {
    for (int row = 0; row < listing.houseCount; ++row)
        if (listing.houses[row].address[0] == '\0' || listing.houses[row].city[0] == '\0')
            return false;
    return true;
}

// The listing written and read again (an empty one too): the same tables
// where the file carries them, and the tallies recounted by the reader.
void StepReload(uint8_t, uint8_t) {
    ListingText text = GetDataBufferAndSize();
    Check(text.length > 0, "composing gave nothing");
    Check(ParseListing(std::move(text.data), text.length), "a composed listing was refused");
    Check(Heard().messages == 0, "reading back showed a message");
    if (HousesCarried(gBefore))
        Check(SameTables(TheListing(), gBefore), "a listing read back is not as written");
}

void StepReset(uint8_t, uint8_t) {
    ResetListing();
    Check(CityCount() == 0 && HouseCount() == 0 && SelectedCity() == -1 && Heard().cleared == 1,
          "emptying left something");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ListenToListing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using StepFunction = void (*)(uint8_t, uint8_t);
    static const StepFunction kSteps[] = {StepAddCity, StepAddHouse, StepRemove, StepMoveHouse,
                                          StepFill,    StepReload,   StepReset};
    constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
    ResetListing();
    for (size_t at = 0; at + 3 <= size; at += 3) {
        gBefore = TheListing();
        ForgetHeard();
        kSteps[data[at] % kStepCount](data[at + 1], data[at + 2]);
        CheckTallies();
    }
    return 0;
}
