/*
 * Keeps one record of what the listing's hooks report, and compares the tables of two listings.
 * ListenToListing binds the recording functions and then starts the record afresh; ForgetHeard
 * restarts it and leaves the binding alone. Heard gives a reference to the live record, so hooks
 * called later change what the caller sees.
 */
#include "tests/fuzz/listing_fuzzing.h"

#include <cstdio>
#include <cstring>

namespace {

HeardHooks gHeard;

void HearCleared() {
    ++gHeard.cleared;
}
void HearCityAdded(int index, const char*) {
    // Cities announced at 0, 1, 3 turn the flag off at 3; a clear does not restart the count, but
    // ForgetHeard does.
    if (index != gHeard.citiesAdded)
        gHeard.citiesInOrder = false;
    ++gHeard.citiesAdded;
    gHeard.lastCityIndex = index;
}
void HearHouseAdded(int row) {
    ++gHeard.housesAdded;
    gHeard.lastHouseRow = row;
}
void HearHouseRowRemoved(int position, int row) {
    ++gHeard.housesRemoved;
    gHeard.lastRemovedPosition = position;
    gHeard.lastRemovedRow = row;
}
void HearMessage(const char* text) {
    ++gHeard.messages;
    std::snprintf(gHeard.lastMessage, sizeof gHeard.lastMessage, "%s", text);
}

} // namespace

void ListenToListing() {
    BindListingViews({HearCityAdded, HearHouseAdded, HearHouseRowRemoved, HearCleared});
    BindListingMessageHook(HearMessage);
    ForgetHeard();
}

void ForgetHeard() {
    gHeard = {};
    gHeard.citiesInOrder = true;
}

const HeardHooks& Heard() {
    return gHeard;
}

bool SameTables(const Listing& a, const Listing& b) {
    // Equal counts let a's bounds serve for b in both loops.
    if (a.cityCount != b.cityCount || a.houseCount != b.houseCount)
        return false;
    for (int i = 0; i < a.cityCount; ++i)
        if (std::strcmp(a.cities[i].name, b.cities[i].name) != 0 ||
            a.cities[i].houseCount != b.cities[i].houseCount)
            return false;
    for (int row = 0; row < a.houseCount; ++row) {
        const House& x = a.houses[row];
        const House& y = b.houses[row];
        if (std::strcmp(x.address, y.address) != 0 || std::strcmp(x.city, y.city) != 0 ||
            x.price != y.price || x.bedrooms != y.bedrooms || x.bathrooms != y.bathrooms ||
            std::strcmp(x.agentName, y.agentName) != 0 ||
            std::strcmp(x.agentPhone, y.agentPhone) != 0)
            return false;
    }
    return true;
}
