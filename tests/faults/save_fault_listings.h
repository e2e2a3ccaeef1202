// The listings that the save fault tests write: two full listings (16
// cities, 256 houses, every text at its full width) that differ in every
// house, so that a file mixing them, or cut short, shows.
#pragma once

#include <string>

// Fills the store with listing `which` (0 or 1).
void MakeSaveFaultListing(int which);
// The text that Save writes for listing `which`.
std::string SaveFaultListingText(int which);
