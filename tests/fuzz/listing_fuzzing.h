// Shared by the listing's fuzz targets.
#pragma once

#include "listing/listing_store.h"

// The tables as the user sees them: counts, texts up to their terminators,
// numbers and tallies (not the selection).
bool SameTables(const Listing& a, const Listing& b);

// What the listing's hooks (views and messages) heard since ForgetHeard().
struct HeardHooks {
    int cleared;
    int citiesAdded;
    int lastCityIndex;
    bool citiesInOrder; // each city announced at the index after the one before
    int housesAdded;
    int lastHouseRow;
    int housesRemoved;
    int lastRemovedPosition;
    int lastRemovedRow;
    int messages;
    char lastMessage[320]; // a copy: a message may live only while it is shown
};

// Binds the listing's hooks to the record that Heard() gives.
void ListenToListing();
void ForgetHeard();
const HeardHooks& Heard();
