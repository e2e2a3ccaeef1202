// The largest listing there is: 16 cities and 256 houses, every text field
// at its full width and every number eleven characters wide but the first
// house's bathrooms, the largest 32-bit number (the first house holds the
// smallest as its price and bedrooms).
#pragma once

enum class FullListingKind {
    Spread,          // the houses spread over all 16 cities in turn
    OneCity,         // every house in the first city (the house list's worst case)
    EveryFourthGone, // spread, every fourth house removed (a tombstone)
};

// Fills the listing store, emptied first.
void MakeFullListing(FullListingKind kind);
