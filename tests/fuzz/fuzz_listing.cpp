// Fuzzes the listing reader with arbitrary file texts.
//
// Each input starts from a known listing, then is read:
//  - a refused text must leave the listing, and the views, exactly as they
//    were, with one of the two count messages shown, or the message that
//    names the file as no listing;
//  - an accepted text must clear the views once and announce each city in
//    file order, keep every tally equal to a fresh recount, and survive a
//    round trip: composing what was read and reading it again gives the same
//    tables and the same text.
#include "listing/line_changes.h"
#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/listing_fuzzing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char kCitiesRefused[] = "Number of cities must be between 1 and 16";
const char kHousesRefused[] = "Number of houses must be between 1 and 256";
// Every text is read as the file of this name.
const char kFileName[] = "/home/ann/homes.txt";
const char kNotAListing[] = "/home/ann/homes.txt is not a listing file.";

// The tables as the user sees them (texts checked to lie within their
// widths by CheckFieldsTerminated), and the selection.
bool SameListing(const Listing& a, const Listing& b) {
    return SameTables(a, b) && a.selectedCity == b.selectedCity && a.currentHouse == b.currentHouse;
}

// Snapshots of the store, kept static: a listing is too big for the stack
// frames libFuzzer gives us comfortably.
Listing gBefore;
Listing gRead;

void CheckFieldsTerminated() {
    const Listing& listing = TheListing();
    Check(listing.cityCount >= 0 && listing.cityCount <= kMaxCities, "city count out of range");
    Check(listing.houseCount >= 0 && listing.houseCount <= kMaxHouses, "house count out of range");
    for (int i = 0; i < listing.cityCount; ++i)
        Check(std::memchr(listing.cities[i].name, '\0', kCityNameSize) != nullptr,
              "city name not terminated");
    for (int row = 0; row < listing.houseCount; ++row) {
        const House& house = listing.houses[row];
        Check(std::memchr(house.address, '\0', kAddressSize) != nullptr, "address not terminated");
        Check(std::memchr(house.city, '\0', kCityNameSize) != nullptr, "city not terminated");
        Check(std::memchr(house.agentName, '\0', kAgentNameSize) != nullptr,
              "agent name not terminated");
        Check(std::memchr(house.agentPhone, '\0', kAgentPhoneSize) != nullptr,
              "agent phone not terminated");
    }
}

// The first city of a name counts every house of that name; later cities of
// the same name count none.
void CheckTallies() {
    const Listing& listing = TheListing();
    for (int i = 0; i < listing.cityCount; ++i) {
        const char* name = listing.cities[i].name;
        bool first = true;
        for (int j = 0; j < i && first; ++j)
            first = std::strcmp(listing.cities[j].name, name) != 0;
        int count = 0;
        for (int row = 0; first && row < listing.houseCount; ++row)
            count += std::strcmp(listing.houses[row].city, name) == 0 ? 1 : 0;
        Check(listing.cities[i].houseCount == count, "a tally differs from a recount");
    }
}

// Reads exactly `length` bytes, in a buffer of exactly that size so that a
// read past the end is caught.
bool Read(const char* text, size_t length) {
    std::unique_ptr<char[]> copy(new char[length]);
    if (length > 0)
        std::memcpy(copy.get(), text, length);
    return ParseListing(std::move(copy), length, kFileName);
}

std::string Compose() {
    const ListingText text = GetDataBufferAndSize();
    Check(text.length > 0, "composing gave nothing");
    return std::string(text.data.get(), text.length);
}

// The listing that every input replaces (or, when refused, must leave alone).
const char kKnownListing[] = "2\nRiverton\nLakeside\n3\n"
                             "12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\n"
                             "4 Oak Avenue,Lakeside,875,2,1,Bob Jones,555-02\n"
                             "1 Gone Road,deleted,1,1,1,Cy Old,555-03\n";

void LoadKnownListing() {
    Check(Read(kKnownListing, sizeof kKnownListing - 1), "the known listing was refused");
    SetSelectedCity(1);
    SetCurrentHouse(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ListenToListing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadKnownListing();
    gBefore = TheListing();
    ForgetHeard();

    const bool accepted = Read(reinterpret_cast<const char*>(data), size);
    const HeardHooks heard = Heard();
    Check(heard.housesAdded == 0 && heard.housesRemoved == 0, "reading touched the house list");
    CheckFieldsTerminated();

    if (!accepted) {
        Check(heard.messages == 1, "a refusal showed no message, or several");
        Check(std::strcmp(heard.lastMessage, kCitiesRefused) == 0 ||
                  std::strcmp(heard.lastMessage, kHousesRefused) == 0 ||
                  std::strcmp(heard.lastMessage, kNotAListing) == 0,
              "a refusal showed an unexpected message");
        Check(heard.cleared == 0 && heard.citiesAdded == 0, "a refusal touched the views");
        Check(SameListing(TheListing(), gBefore), "a refused file changed the listing");
        return 0;
    }

    const Listing& listing = TheListing();
    Check(heard.messages == 0, "an accepted file showed a message");
    Check(heard.cleared == 1, "the views were not cleared exactly once");
    Check(heard.citiesAdded == listing.cityCount && heard.citiesInOrder,
          "the cities were not announced in file order");
    Check(listing.selectedCity == -1 && listing.currentHouse == -1, "reading kept a selection");
    CheckTallies();

    // Round trip.
    gRead = TheListing();
    const std::string composed = Compose();
    ForgetHeard();
    Check(Read(composed.data(), composed.size()), "the composed text was refused");
    Check(Heard().messages == 0, "reading the composed text showed a message");
    Check(SameListing(TheListing(), gRead), "composing and reading again changed the tables");
    Check(Compose() == composed, "composing twice gave different texts");

    // What reading did not keep: none for the composed text itself; for the
    // file, changes only at lines that exist, in order.
    LineChange changes[8];
    Check(FindChangedLines(composed.data(), composed.size(), composed.data(), composed.size(),
                           changes, 8) == 0,
          "the composed text differs from itself");
    const int count = FindChangedLines(reinterpret_cast<const char*>(data), size, composed.data(),
                                       composed.size(), changes, 8);
    for (int i = 0; i < count && i < 8; ++i) {
        Check(changes[i].line > (i == 0 ? 0 : changes[i - 1].line), "changes out of order");
        Check(changes[i].kept == nullptr ||
                  (changes[i].kept >= composed.data() &&
                   changes[i].kept + changes[i].keptLength <= composed.data() + composed.size()),
              "a change points outside the composed text");
    }
    return 0;
}
